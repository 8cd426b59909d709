#pragma once
// Components that only look: the variable access and the data links of the factories in
// force, wrapped so that reads and the data link's events pass and nothing is written to the
// machine or the line. A program that only shows the page (a screenshot, a picture for the
// documentation) runs on them, so that its start (the library's name, the timer handed to
// the machines) sends no command over a shared broker.
//
// A write is dropped without a failure: nobody operates such a page, and its pictures show
// what an operator would see. The writes dropped are counted.

// Wraps componentFactories().variableAccess and dataLink and drops the shared instances, so
// that the next use creates the wrapped ones.
void watchOnly();

// Writes dropped since watchOnly (variable writes and data-link requests).
int writesDropped();
// Whether watchOnly was called in this process: a page then hands nothing over on its own.
bool watchingOnly();
