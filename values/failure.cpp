/*
 * Builds the library's exceptions: each factory pairs an error number with its fixed text and
 * leaves the source out, so the constructor fills in the library's own base name.
 */
#include "values/failure.h"

#include "values/library_name.h"

// Only a null source is replaced; an empty but non-null one is kept as given.
Failure::Failure(int32_t number, QString description, QString source)
    : number_(number), description_(std::move(description)),
      source_(source.isNull() ? runtimeSource() : std::move(source)) {
    // Description and source go in with one two-argument call, so a "%1" inside the description is
    // not taken for a placeholder.
    what_ = QStringLiteral("%1: %2 (%3)").arg(number_).arg(description_, source_).toStdString();
}

Failure Failure::overflow() { return {6, QStringLiteral("Overflow")}; }
Failure Failure::subscriptOutOfRange() { return {9, QStringLiteral("Subscript out of range")}; }
Failure Failure::divisionByZero() { return {11, QStringLiteral("Division by zero")}; }
Failure Failure::typeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
Failure Failure::objectNotSet() {
    return {91, QStringLiteral("Object variable or With block variable not set")};
}
Failure Failure::invalidUseOfNull() { return {94, QStringLiteral("Invalid use of Null")}; }
Failure Failure::noSuchMember() {
    return {438, QStringLiteral("Object doesn't support this property or method")};
}
Failure Failure::invalidPicture() { return {481, QStringLiteral("Invalid picture")}; }
Failure Failure::fileNotFound() { return {53, QStringLiteral("File not found")}; }

QString tessaro::runtimeSource() {
    // Looked up on the first call only, then reused.
    static const QString name = libraryBaseName();
    return name;
}
