#pragma once
// The error display and the message boxes of a bench program: each report and each box is
// written to standard error and counted, so that a run shows whether it measured the paths it
// meant to (a counter "reports" of 0) instead of a failure's path.

// Sets the component factories of both; the count goes on across calls.
void countReports();

// Reports and boxes so far.
int reportsSoFar();
