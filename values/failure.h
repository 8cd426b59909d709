#pragma once
// A failure of a statement: the one exception type of the library. It carries what an error
// report needs (number, description, source); the procedure that catches it adds its own name.
#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace tessaro {

class Failure : public std::exception {
public:
    Failure(int32_t number, QString description, QString source = {});

    int32_t number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }
    // A finer code of the component that raised the failure, where it gives one (the database
    // engine's extended result code: which constraint refused a change); 0 otherwise.
    int32_t detail() const { return detail_; }
    Failure& setDetail(int32_t detail) {
        detail_ = detail;
        return *this;
    }

    // Faults of the library's own code, numbered as the automation runtime numbers them.
    static Failure overflow();             // 6
    static Failure subscriptOutOfRange();  // 9
    static Failure divisionByZero();       // 11
    static Failure typeMismatch();         // 13
    static Failure objectNotSet();         // 91
    static Failure invalidUseOfNull();     // 94
    static Failure noSuchMember();         // 438
    static Failure invalidPicture();       // 481
    static Failure fileNotFound();         // 53

private:
    int32_t number_;
    int32_t detail_ = 0;
    QString description_;
    QString source_;
    std::string what_;
};

// The source named by faults of the library's own code: the library's base name (see
// libraryBaseName), as the runtime names the project that raised an error.
QString runtimeSource();

}  // namespace tessaro
