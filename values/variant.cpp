#include "values/variant.h"

#include "values/checked_array.h"
#include "values/failure.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// Text as a number: blanks around an optionally signed decimal, with an optional exponent.
bool parseNumber(const QString& text, double& out) {
    // Accepts "5.", ".5" and "-1e3", but not "." or "1e".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) return false;
    bool ok = false;
    out = match.captured(1).toDouble(&ok);
    return ok && std::isfinite(out);
}

double checkedRange(double value, double low, double high) {
    // NaN needs its own test because both comparisons are false for it. Callers cast the result to
    // a narrower type, which is undefined for a value out of range, so this check must come first.
    if (std::isnan(value) || value < low || value > high) throw Failure::overflow();
    return value;
}

// The text form of a Double or Single: shortest decimal with the given significant digits,
// exponent written as E+16 / E-05 like the runtime.
QString numberText(double value, int digits) {
    // Catches negative zero too, which would otherwise print as "-0".
    if (value == 0) return QStringLiteral("0");
    QString text = QString::number(value, 'g', digits);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.startsWith(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('+');
        // The sign is taken off before padding so that the zeros land between it and the digits:
        // "e-5" would become "E-05".
        exponent.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        while (exponent.size() < 2) exponent.prepend(QLatin1Char('0'));
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return text;
}

}  // namespace

// 2.5 gives 2 and 3.5 gives 4.
double tessaro::roundHalfEven(double value) { return std::nearbyint(value); }  // default mode: to even

int16_t toIntegerChecked(long long value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
        throw Failure::overflow();
    }
    return static_cast<int16_t>(value);
}

int16_t divideInteger(int16_t a, int16_t b) {
    if (b == 0) throw Failure::divisionByZero();
    // The quotient truncates toward zero, so -7 by 2 gives -3. The one quotient that does not fit
    // is -32768 by -1, which is 32768 and raises the overflow.
    return toIntegerChecked(static_cast<long long>(a) / b);
}

Variant::Variant(VariantArray array) : value_(std::make_unique<VariantArray>(std::move(array))) {}
// Defined here because destroying the unique_ptr needs the complete VariantArray, which the header
// only declares ahead of Variant.
Variant::~Variant() = default;

Variant::Variant(const Variant& other) { *this = other; }

Variant& Variant::operator=(const Variant& other) {
    if (this == &other) return *this;
    if (const auto* array = std::get_if<ArrayPtr>(&other.value_)) {
        // A deep copy: later changes to one value's array do not show in the other.
        value_ = std::make_unique<VariantArray>(**array);
    } else {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The visitor is compiled for every alternative, and a unique_ptr cannot be
                // copied, so the array case has to be removed at compile time.
                if constexpr (!std::is_same_v<T, ArrayPtr>) value_ = v;
            },
            other.value_);
    }
    return *this;
}

Variant Variant::null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant Variant::other(QString typeName) {
    Variant v;
    v.value_ = OtherTag{std::move(typeName)};
    return v;
}

// The cast relies on Kind listing its members in the same order as the alternatives of value_. A
// new kind must go into both at the same position.
Variant::Kind Variant::kind() const { return static_cast<Kind>(value_.index()); }

// Tells the kind held, not whether conversion would work: Empty and numeric text convert to a
// number but are not numeric here.
bool Variant::isNumeric() const {
    switch (kind()) {
    case Kind::Integer: case Kind::Long: case Kind::Single: case Kind::Double:
    case Kind::Byte: case Kind::Boolean: return true;
    default: return false;
    }
}

QString Variant::typeName() const {
    switch (kind()) {
    case Kind::Empty: return QStringLiteral("Empty");
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Long: return QStringLiteral("Long");
    case Kind::Single: return QStringLiteral("Single");
    case Kind::Double: return QStringLiteral("Double");
    case Kind::Byte: return QStringLiteral("Byte");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::String: return QStringLiteral("String");
    case Kind::Array: return QStringLiteral("Variant()");
    case Kind::Other: return std::get<OtherTag>(value_).name;
    }
    return {};
}

const VariantArray& Variant::array() const {
    if (const auto* a = std::get_if<ArrayPtr>(&value_)) return **a;
    throw Failure::typeMismatch();
}

VariantArray& Variant::array() {
    if (auto* a = std::get_if<ArrayPtr>(&value_)) return **a;
    throw Failure::typeMismatch();
}

double Variant::toDouble() const {
    switch (kind()) {
    case Kind::Empty: return 0;
    case Kind::Null: throw Failure::invalidUseOfNull();
    case Kind::Integer: return std::get<int16_t>(value_);
    case Kind::Long: return std::get<int32_t>(value_);
    case Kind::Single: return std::get<float>(value_);
    case Kind::Double: return std::get<double>(value_);
    case Kind::Byte: return std::get<uint8_t>(value_);
    // True is -1 as a number, so toInteger gives -1 and toByte raises an overflow.
    case Kind::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Kind::String: {
        const QString& text = std::get<QString>(value_);
        double number = 0;
        // Numbers are tried first, then the words True and False in any case, so the text that
        // toString gives for a Boolean converts back.
        if (parseNumber(text, number)) return number;
        const QString trimmed = text.trimmed();
        if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1;
        if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
        throw Failure::typeMismatch();
    }
    case Kind::Array: case Kind::Other: break;
    }
    throw Failure::typeMismatch();
}

int16_t Variant::toInteger() const {
    // Rounding comes before the range check: 32767.5 becomes 32768 and overflows, while -32768.5
    // becomes -32768 and passes.
    return static_cast<int16_t>(checkedRange(roundHalfEven(toDouble()), -32768, 32767));
}

int32_t Variant::toLong() const {
    return static_cast<int32_t>(checkedRange(roundHalfEven(toDouble()), -2147483648.0, 2147483647.0));
}

uint8_t Variant::toByte() const {
    return static_cast<uint8_t>(checkedRange(roundHalfEven(toDouble()), 0, 255));
}

float Variant::toSingle() const {
    const double d = toDouble();
    // Checking the magnitude covers both signs; infinity and NaN overflow as well.
    checkedRange(std::fabs(d), 0, std::numeric_limits<float>::max());
    return static_cast<float>(d);
}

// No rounding here, so 0.4 is true although toInteger makes it 0.
bool Variant::toBoolean() const { return toDouble() != 0; }

QString Variant::toString() const {
    switch (kind()) {
    case Kind::Empty: return QString(QLatin1String(""));
    case Kind::Null: throw Failure::invalidUseOfNull();
    case Kind::Integer: return QString::number(std::get<int16_t>(value_));
    case Kind::Long: return QString::number(std::get<int32_t>(value_));
    case Kind::Byte: return QString::number(std::get<uint8_t>(value_));
    // Seven digits hide the noise of widening: a Single 0.1 is about 0.100000001 as a double but
    // prints as "0.1".
    case Kind::Single: return numberText(std::get<float>(value_), 7);
    case Kind::Double: return numberText(std::get<double>(value_), 15);
    case Kind::Boolean: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::String: return std::get<QString>(value_);
    case Kind::Array: case Kind::Other: break;
    }
    throw Failure::typeMismatch();
}

bool Variant::operator==(const Variant& other) const {
    // Kinds are not converted for comparison: Integer 5 differs from Long 5.
    if (kind() != other.kind()) return false;
    // Arrays compare by content; comparing value_ would compare the pointers' addresses.
    if (isArray()) return array() == other.array();
    return value_ == other.value_;
}

VariantArray::VariantArray(std::vector<Bounds> bounds) : bounds_(std::move(bounds)) {
    // In 64 bits: a dimension may span every 32-bit index (lower - 1 and upper - lower + 1
    // do not fit an int at the edges), and the product of two such spans does not fit either.
    std::uint64_t total = 1;
    for (const auto& b : bounds_) {
        const std::int64_t span = std::int64_t{b.upper} - std::int64_t{b.lower} + 1;
        // A span of 0, as in 0 To -1, is a valid empty dimension; only a lower upper bound is
        // refused.
        if (span < 0) throw Failure::subscriptOutOfRange();
        // Dividing the limit, rather than multiplying first, keeps the test itself from wrapping.
        // The span of 0 is left out to avoid a division by zero.
        if (span != 0 && total > std::numeric_limits<std::size_t>::max() / sizeof(Variant) / static_cast<std::uint64_t>(span))
            throw Failure::overflow();
        total *= static_cast<std::uint64_t>(span);
    }
    // Without dimensions total is still 1, the empty product, yet such an array holds nothing.
    items_.resize(bounds_.empty() ? 0 : static_cast<std::size_t>(total));
}

VariantArray VariantArray::ofValues(std::vector<Variant> values) {
    // The size must be read before the values are moved away. No values give the bounds 0 To -1.
    VariantArray array({{0, static_cast<int>(values.size()) - 1}});
    array.items_ = std::move(values);
    return array;
}

const VariantArray::Bounds& VariantArray::boundsOf(int dimension) const {
    if (dimension < 1 || dimension > dimensions()) throw Failure::subscriptOutOfRange();
    return bounds_[static_cast<std::size_t>(dimension - 1)];
}

int VariantArray::lbound(int dimension) const { return boundsOf(dimension).lower; }
int VariantArray::ubound(int dimension) const { return boundsOf(dimension).upper; }

// Row-major position, the last index varying fastest. With bounds (1 To 3, 0 To 1), the index {2,
// 1} gives 1 after the first step, then 1 * 2 + 1 = 3.
std::size_t VariantArray::offset(std::initializer_list<int> index) const {
    if (index.size() != bounds_.size()) throw Failure::subscriptOutOfRange();
    std::size_t flat = 0;
    std::size_t d = 0;
    for (int i : index) {
        const Bounds& b = bounds_[d++];
        if (i < b.lower || i > b.upper) throw Failure::subscriptOutOfRange();
        flat = flat * static_cast<std::size_t>(std::int64_t{b.upper} - b.lower + 1) +
               static_cast<std::size_t>(std::int64_t{i} - b.lower);
    }
    return flat;
}

Variant& VariantArray::at(std::initializer_list<int> index) { return items_[offset(index)]; }
const Variant& VariantArray::at(std::initializer_list<int> index) const { return items_[offset(index)]; }

bool VariantArray::operator==(const VariantArray& other) const {
    // Equal elements under different bounds, such as 0 To 2 and 1 To 3, make unequal arrays.
    return bounds_ == other.bounds_ && items_ == other.items_;
}

bool tessaro::isNumericText(const QString& text) {
    // The same test as parseNumber's pattern, scanned by hand: the cyclic refresh asks it of
    // the timer's text every 500 ms, and a regular expression match costs more than the rest
    // of the look-up. Blanks and digits are ASCII ones, as the pattern's \s and \d take them.
    const auto blank = [](QChar ch) {
        const char16_t u = ch.unicode();
        return u == ' ' || (u >= '\t' && u <= '\r');
    };
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && blank(c[i])) ++i;
    const qsizetype begin = i;
    if (i < n && (c[i] == QLatin1Char('+') || c[i] == QLatin1Char('-'))) ++i;
    // Moves i past a run of digits and returns its length, which may be 0.
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9')) ++i;
        return i - from;
    };
    const qsizetype whole = digits();
    qsizetype fraction = 0;
    if (i < n && c[i] == QLatin1Char('.')) {
        ++i;
        fraction = digits();
    }
    // One digit on either side of the point is enough, so a lone "." or sign fails.
    if (whole == 0 && fraction == 0) return false;
    const bool exponent = i < n && (c[i] == QLatin1Char('e') || c[i] == QLatin1Char('E'));
    if (exponent) {
        ++i;
        if (i < n && (c[i] == QLatin1Char('+') || c[i] == QLatin1Char('-'))) ++i;
        if (digits() == 0) return false;
    }
    const qsizetype end = i;
    while (i < n && blank(c[i])) ++i;
    if (i != n) return false;
    // Without an exponent, up to 300 digits are always a finite number.
    if (!exponent && whole + fraction <= 300) return true;
    bool ok = false;
    // Reached with an exponent or very many digits, where the form is right but the value may be
    // too large, as in "1e400". The slice leaves out the surrounding blanks.
    const double value = QStringView(text).mid(begin, end - begin).toDouble(&ok);
    return ok && std::isfinite(value);
}

QString tessaro::Str(const Variant& number) {
    if (!number.isNumeric()) {
        // Str of numeric text converts it first; anything else is a type mismatch.
        if (number.kind() != Variant::Kind::String) throw Failure::typeMismatch();
        return Str(Variant(number.toDouble()));
    }
    const double value = number.toDouble();
    // toString would give a Boolean as a word; here True gives "-1" and False " 0".
    QString text = number.kind() == Variant::Kind::Boolean ? QString::number(value) : number.toString();
    return value >= 0 ? QLatin1Char(' ') + text : text;
}
