// SPDX-License-Identifier: GPL-3.0-or-later
#include "chemistry/SumFormula.h"

#include "chemistry/AtomicWeights.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Counts beyond this are typing slips, and keeping totals far below 2^63 needs no big numbers.
// A count may be as large as a total, so that every formula's Hill form reads again.
constexpr qint64 kMaxTotal = 1'000'000'000'000'000;
constexpr int kMaxCharge = 999;

enum class Kind { Element, Open, Close, Count, Multiplier, Charge, Separator };

struct Token {
    Kind kind;
    qint64 value = 0;                 // Count, Multiplier, Charge
    const Element* element = nullptr;  // Element
};

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(QChar c) { return c >= u'a' && c <= u'z'; }
bool IsSeparator(QChar c) { return c == u'\u00B7' || c == u'\u22C5' || c == u'.'; }
bool IsRadicalDot(QChar c) { return c == u'\u2022' || c == u'\u00B7' || c == u'\u22C5'; }
bool IsPlus(QChar c) { return c == u'+'; }
// Word processors turn a typed hyphen into a minus sign; both mean the same here.
bool IsMinus(QChar c) { return c == u'-' || c == u'\u2212'; }

QString Quoted(QStringView text) { return QLatin1Char('"') + text.toString() + QLatin1Char('"'); }

// Digits as a count: nothing when they are too many to be one.
std::optional<qint64> DigitsValue(QStringView digits) {
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > kMaxTotal) return std::nullopt;
    }
    return value;
}

bool AllDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// The charge in a superscript: radical dots aside, a sign with an optional number before or
// after it ("+", "2-", "-2", "•+"); a superscript of radical dots alone is a neutral radical.
std::optional<int> ChargeValue(QStringView content) {
    QString rest;
    bool dot = false;
    for (QChar c : content) {
        if (IsRadicalDot(c))
            dot = true;
        else
            rest += c;
    }
    if (rest.isEmpty()) return dot ? std::optional<int>(0) : std::nullopt;
    QStringView digits;
    QChar sign;
    if (IsPlus(rest.front()) || IsMinus(rest.front())) {
        sign = rest.front();
        digits = QStringView(rest).mid(1);
    } else if (IsPlus(rest.back()) || IsMinus(rest.back())) {
        sign = rest.back();
        digits = QStringView(rest).chopped(1);
    } else {
        return std::nullopt;
    }
    qint64 magnitude = 1;
    if (!digits.isEmpty()) {
        if (!AllDigits(digits)) return std::nullopt;
        const auto value = DigitsValue(digits);
        if (!value || *value == 0 || *value > kMaxCharge) return std::nullopt;
        magnitude = *value;
    }
    return int(IsPlus(sign) ? magnitude : -magnitude);
}

// Reads the text into tokens and checks their order; returns the first problem.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    QString Read(std::vector<Token>& tokens) {
        tokens_ = &tokens;
        while (at_ < text_.size()) {
            const QString problem = Next();
            if (!problem.isEmpty()) return problem;
        }
        if (!open_.empty()) return Quoted(QString(open_.back())) + QStringLiteral(" is not closed");
        if (previous_ == Previous::Separator) return QStringLiteral("nothing after the last \"%1\"").arg(separator_);
        if (previous_ == Previous::Multiplier) return QStringLiteral("the multiplier multiplies nothing");
        return {};
    }

private:
    // What came last, which decides what may follow.
    enum class Previous { Start, Separator, Multiplier, Open, Item, Count, Charge };

    bool StartsWith(QLatin1StringView tag) const { return text_.mid(at_).startsWith(tag); }

    QString Next() {
        const QChar c = text_[at_];
        if (StartsWith(QLatin1StringView("<sub>"))) return Tagged(QLatin1StringView("sub"));
        if (StartsWith(QLatin1StringView("<sup>"))) return Tagged(QLatin1StringView("sup"));
        if (StartsWith(QLatin1StringView("</sub>")) || StartsWith(QLatin1StringView("</sup>")))
            return Quoted(text_.mid(at_, 6)) + QStringLiteral(" closes nothing");
        if (IsDigit(c)) {
            qsizetype end = at_;
            while (end < text_.size() && IsDigit(text_[end])) ++end;
            const QStringView digits = text_.mid(at_, end - at_);
            at_ = end;
            return Count(digits);
        }
        if (IsUpper(c)) {
            qsizetype end = at_ + 1;
            while (end < text_.size() && IsLower(text_[end])) ++end;
            const QStringView symbol = text_.mid(at_, end - at_);
            at_ = end;
            const Element* element = FindElement(symbol);
            if (!element) return QStringLiteral("unknown element symbol ") + Quoted(symbol);
            if (previous_ == Previous::Charge) return Quoted(symbol) + QStringLiteral(" after the charge, which comes last");
            tokens_->push_back({Kind::Element, 0, element});
            previous_ = Previous::Item;
            return {};
        }
        ++at_;
        if (IsLower(c))
            return Quoted(QString(c)) + QStringLiteral(" is no element symbol (symbols begin with a capital letter)");
        if (c == u'(' || c == u'[') {
            if (previous_ == Previous::Charge) return Quoted(QString(c)) + QStringLiteral(" after the charge, which comes last");
            open_.push_back(c);
            tokens_->push_back({Kind::Open});
            previous_ = Previous::Open;
            return {};
        }
        if (c == u')' || c == u']') {
            const QChar opening = c == u')' ? u'(' : u'[';
            if (open_.empty()) return Quoted(QString(c)) + QStringLiteral(" closes nothing");
            if (open_.back() != opening) return Quoted(QString(c)) + QStringLiteral(" closes ") + Quoted(QString(open_.back()));
            if (previous_ == Previous::Open) return Quoted(QString(opening) + c) + QStringLiteral(" holds nothing");
            open_.pop_back();
            tokens_->push_back({Kind::Close});
            previous_ = Previous::Item;
            return {};
        }
        if (IsSeparator(c)) {
            if (!open_.empty()) return Quoted(QString(c)) + QStringLiteral(" inside brackets");
            if (previous_ == Previous::Start || previous_ == Previous::Separator || previous_ == Previous::Multiplier)
                return QStringLiteral("nothing before ") + Quoted(QString(c));
            separator_ = c;
            tokens_->push_back({Kind::Separator});
            previous_ = Previous::Separator;
            return {};
        }
        if (c == u' ' || c.isSpace()) return QStringLiteral("a space");
        if (IsPlus(c) || IsMinus(c))
            return Quoted(QString(c)) + QStringLiteral(" outside a superscript (a charge is written <sup>%1</sup>)").arg(c);
        return QStringLiteral("unexpected ") + Quoted(QString(c));
    }

    // <sub>digits</sub> is a count, <sup>charge</sup> the charge.
    QString Tagged(QLatin1StringView name) {
        const QString open = QLatin1Char('<') + name + QLatin1Char('>');
        const QString close = QStringLiteral("</") + name + QLatin1Char('>');
        const qsizetype start = at_ + open.size();
        const qsizetype end = text_.indexOf(close, start);
        if (end < 0) return Quoted(open) + QStringLiteral(" is not closed");
        const QStringView content = text_.mid(start, end - start);
        const QStringView whole = text_.mid(at_, end + close.size() - at_);
        at_ = end + close.size();
        if (name == QLatin1StringView("sub")) {
            if (!AllDigits(content)) return Quoted(whole) + QStringLiteral(" holds no count");
            return Count(content);
        }
        const std::optional<int> charge = ChargeValue(content);
        if (!charge)
            return Quoted(whole) + QStringLiteral(" is no charge (a charge is a sign with an optional number, as in <sup>2-</sup>)");
        if (!open_.empty()) return QStringLiteral("a charge inside brackets");
        if (previous_ == Previous::Charge) return QStringLiteral("two charges in a row");
        if (previous_ != Previous::Item && previous_ != Previous::Count) return QStringLiteral("a charge before any element");
        tokens_->push_back({Kind::Charge, *charge});
        previous_ = Previous::Charge;
        return {};
    }

    QString Count(QStringView digits) {
        const auto value = DigitsValue(digits);
        if (!value) return QStringLiteral("the count %1 is too large").arg(digits.toString());
        if (*value == 0) return QStringLiteral("a count of 0");
        switch (previous_) {
        case Previous::Item:
            tokens_->push_back({Kind::Count, *value});
            previous_ = Previous::Count;
            return {};
        case Previous::Separator:
            tokens_->push_back({Kind::Multiplier, *value});
            previous_ = Previous::Multiplier;
            return {};
        case Previous::Start: return QStringLiteral("a count before the first element");
        case Previous::Open: return QStringLiteral("a count right after an opening bracket");
        case Previous::Charge: return QStringLiteral("a count after the charge");
        case Previous::Count:
        case Previous::Multiplier: break;
        }
        return QStringLiteral("two counts in a row");
    }

    QStringView text_;
    qsizetype at_ = 0;
    std::vector<Token>* tokens_ = nullptr;
    std::vector<QChar> open_;  // the brackets not yet closed
    Previous previous_ = Previous::Start;
    QChar separator_;
};

// a * b, or nothing beyond the total a formula may reach.
std::optional<qint64> Times(qint64 a, qint64 b) {
    if (a != 0 && b > kMaxTotal / a) return std::nullopt;
    return a * b;
}

}  // namespace

SumFormula ReadSumFormula(QStringView text) {
    SumFormula formula;
    std::vector<Token> tokens;
    formula.problem = Reader(text).Read(tokens);
    if (!formula.problem.isEmpty()) return formula;

    // Right to left, each item's count is known when the item is reached, and a closing bracket
    // passes its count on to everything inside; the multiplier of an adduct comes last, at its
    // left end. So the atoms of an adduct are gathered first and multiplied once.
    const std::span<const Element> elements = Elements();
    std::vector<qint64> total(elements.size(), 0), adduct(elements.size(), 0);
    std::vector<std::size_t> touched;  // the elements of the adduct, so that a flush costs no more than they
    std::vector<qint64> factors{1};  // the count each open group passes on
    qint64 pending = 1;              // the count of the item to the left
    qint64 adductCharge = 0, charge = 0;
    bool tooLarge = false;
    // Adds the adduct gathered so far, times its multiplier, to the whole.
    auto flush = [&](qint64 multiplier) {
        charge = std::clamp(charge + adductCharge * std::min<qint64>(multiplier, kMaxCharge + 1), -kMaxTotal, kMaxTotal);
        adductCharge = 0;
        for (const std::size_t i : touched) {
            const auto atoms = Times(adduct[i], multiplier);
            if (!atoms || *atoms > kMaxTotal - total[i])
                tooLarge = true;
            else
                total[i] += *atoms;
            adduct[i] = 0;
        }
        touched.clear();
    };
    for (auto token = tokens.rbegin(); token != tokens.rend() && !tooLarge; ++token) {
        switch (token->kind) {
        case Kind::Count: pending = token->value; break;
        case Kind::Element: {
            const std::size_t index = std::size_t(token->element - elements.data());
            const auto atoms = Times(factors.back(), pending);
            if (!atoms || *atoms > kMaxTotal - adduct[index]) {
                tooLarge = true;
            } else {
                if (adduct[index] == 0) touched.push_back(index);
                adduct[index] += *atoms;
            }
            pending = 1;
            break;
        }
        case Kind::Close: {
            const auto factor = Times(factors.back(), pending);
            if (!factor) tooLarge = true;
            factors.push_back(factor.value_or(1));
            pending = 1;
            break;
        }
        case Kind::Open: factors.pop_back(); break;
        case Kind::Charge: adductCharge = token->value; break;
        case Kind::Multiplier: flush(token->value); break;
        // An adduct with a multiplier was added at its multiplier; this adds one without.
        case Kind::Separator: flush(1); break;
        }
    }
    flush(1);
    if (std::abs(charge) > kMaxCharge) formula.problem = QStringLiteral("the charge is too large");
    formula.charge = int(std::clamp<qint64>(charge, -kMaxCharge, kMaxCharge));
    if (tooLarge) formula.problem = QStringLiteral("the counts are too large");
    if (!formula.problem.isEmpty()) return formula;
    for (std::size_t i = 0; i < total.size(); ++i)
        if (total[i] > 0) formula.counts[QString::fromLatin1(elements[i].symbol)] = total[i];
    return formula;
}

std::optional<double> FormulaMass(const SumFormula& formula, QString* without) {
    double mass = 0;
    for (const auto& [symbol, count] : formula.counts) {
        const Element* element = FindElement(symbol);
        if (!element || !element->weight) {
            if (without) *without = symbol;
            return std::nullopt;
        }
        mass += double(count) * *element->weight;
    }
    return mass;
}

QString HillFormula(const std::map<QString, qint64>& counts) {
    QString text;
    auto write = [&](const QString& symbol, qint64 count) {
        text += symbol;
        if (count != 1) text += QString::number(count);
    };
    const auto carbon = counts.find(QStringLiteral("C"));
    const bool hasCarbon = carbon != counts.end();
    if (hasCarbon) {
        write(carbon->first, carbon->second);
        const auto hydrogen = counts.find(QStringLiteral("H"));
        if (hydrogen != counts.end()) write(hydrogen->first, hydrogen->second);
    }
    for (const auto& [symbol, count] : counts) {
        if (hasCarbon && (symbol == u"C" || symbol == u"H")) continue;
        write(symbol, count);
    }
    return text;
}

QString ChargeText(int charge) {
    if (charge == 0) return {};
    const QString sign = charge > 0 ? QStringLiteral("+") : QStringLiteral("-");
    return std::abs(charge) == 1 ? sign : QString::number(std::abs(charge)) + sign;
}
