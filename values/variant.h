#pragma once
// An automation value: what process variables, INI values and database fields travel as.
// Conversions follow the automation runtime's rules where the library depends on them:
// integer conversion rounds half to even and overflows beyond its range (6), text that is
// not a number is a type mismatch (13), Null cannot be converted (94).
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace tessaro {

class VariantArray;

class Variant {
public:
    enum class Kind { Empty, Null, Integer, Long, Single, Double, Byte, Boolean, String, Array, Other };

    Variant() = default;                 // Empty
    Variant(int16_t v) : value_(v) {}    // Integer
    Variant(int32_t v) : value_(v) {}    // Long
    Variant(float v) : value_(v) {}      // Single
    Variant(double v) : value_(v) {}     // Double
    Variant(uint8_t v) : value_(v) {}    // Byte
    Variant(bool v) : value_(v) {}       // Boolean
    Variant(QString v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(QString::fromUtf8(v)) {}
    Variant(VariantArray array);

    static Variant null();
    // A value of a type that the library does not handle (an object, a date, a currency …),
    // named for messages.
    static Variant other(QString typeName);

    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    Variant(Variant&&) noexcept = default;
    Variant& operator=(Variant&&) noexcept = default;
    ~Variant();

    Kind kind() const;
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isNumeric() const;  // Integer, Long, Single, Double, Byte or Boolean
    QString typeName() const; // "Integer", "String", … as the runtime's TypeName

    // The array held; raises a type mismatch for any other kind.
    const VariantArray& array() const;
    VariantArray& array();

    // Conversions (CInt, CLng, CSng, CDbl, CByte, CBool, CStr).
    int16_t toInteger() const;
    int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    uint8_t toByte() const;
    bool toBoolean() const;
    QString toString() const;

    bool operator==(const Variant& other) const;

private:
    struct NullTag { bool operator==(const NullTag&) const { return true; } };
    struct OtherTag { QString name; bool operator==(const OtherTag& o) const { return name == o.name; } };
    using ArrayPtr = std::unique_ptr<VariantArray>;
    std::variant<std::monostate, NullTag, int16_t, int32_t, float, double, uint8_t, bool, QString,
                 ArrayPtr, OtherTag>
        value_;
};

// A multi-dimensional array of Variants with bounds per dimension (as ReDim a(0 To 2, 0 To 0)).
// Index checks raise "Subscript out of range" (9).
class VariantArray {
public:
    struct Bounds {
        int lower;
        int upper;
        bool operator==(const Bounds&) const = default;
    };

    VariantArray() = default;
    explicit VariantArray(std::vector<Bounds> bounds);
    // One dimension 0 To count - 1, filled with the values given.
    static VariantArray ofValues(std::vector<Variant> values);

    int dimensions() const { return static_cast<int>(bounds_.size()); }
    int lbound(int dimension = 1) const;  // dimension counts from 1, as LBound's second argument
    int ubound(int dimension = 1) const;
    std::size_t count() const { return items_.size(); }

    Variant& at(std::initializer_list<int> index);
    const Variant& at(std::initializer_list<int> index) const;
    const std::vector<Variant>& items() const { return items_; }

    bool operator==(const VariantArray& other) const;

private:
    const Bounds& boundsOf(int dimension) const;  // dimension from 1; raises 9 outside
    std::size_t offset(std::initializer_list<int> index) const;
    std::vector<Bounds> bounds_;
    std::vector<Variant> items_;
};

// Numeric text: blanks around an optionally signed decimal number (IsNumeric on a String).
bool isNumericText(const QString& text);
// Str(): decimal text with a leading blank for a non-negative number ("Str(5)" is " 5").
QString Str(const Variant& number);
// Rounds half to even, as the runtime's integer conversions do.
double roundHalfEven(double value);

}  // namespace tessaro
