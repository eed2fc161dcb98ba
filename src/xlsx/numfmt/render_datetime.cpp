// Dates and times of serial numbers in the 1900 and 1904 date systems.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "xlsx/numfmt/date_names.h"
#include "xlsx/numfmt/numfmt.h"
#include "xlsx/numfmt/render.h"

namespace sw::xlsx::numfmt {
namespace {

constexpr std::string_view kChineseWeekPrefix = "\u661f\u671f";  // 星期
constexpr std::array<std::string_view, 7> kChineseDayNames = {
    "\u65e5", "\u4e00", "\u4e8c", "\u4e09", "\u56db", "\u4e94", "\u516d"};  // 日 一 二 三 四 五 六

// Last serial day each system can show: 9999-12-31.
constexpr std::int64_t kLastDay1900 = 2958465;
constexpr std::int64_t kLastDay1904 = 2957003;
// Day numbers, counted from 1970-01-01, of the day before serial 1.
constexpr std::int64_t kEpoch1900 = -25568;  // 1899-12-31
constexpr std::int64_t kEpoch1904 = -24107;  // 1904-01-01 is serial 0
constexpr std::int64_t kSecondsPerDay = 86400;

struct EraInfo {
    int startYear, startMonth, startDay;
    std::string_view letter, initial, name;
};

// The eras a serial date can reach (from 1900 on), newest first.
constexpr std::array<EraInfo, 4> kEras = {{
    {2019, 5, 1, "R", "\u4ee4", "\u4ee4\u548c"},
    {1989, 1, 8, "H", "\u5e73", "\u5e73\u6210"},
    {1926, 12, 25, "S", "\u662d", "\u662d\u548c"},
    {1912, 7, 30, "T", "\u5927", "\u5927\u6b63"},
}};
constexpr EraInfo kMeiji = {1868, 1, 1, "M", "\u660e", "\u660e\u6cbb"};

struct CivilDate {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
};

const EraInfo& eraOf(const CivilDate& date) {
    for (const EraInfo& era : kEras) {
        const bool started = date.year != era.startYear
                                 ? date.year > era.startYear
                                 : (date.month != era.startMonth ? date.month > era.startMonth : date.day >= era.startDay);
        if (started) return era;
    }
    return kMeiji;
}

// Proleptic Gregorian date of a day number counted from 1970-01-01.
CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), static_cast<int>(m), static_cast<int>(d)};
}

// The 1900 system counts 1900-02-29, a day that never was (serial 60), and
// shows serial 0 as 1900-01-00.
CivilDate dateOfSerial(std::int64_t serial, bool date1904) {
    if (date1904) return civilFromDays(kEpoch1904 + serial);
    if (serial == 0) return {1900, 1, 0};
    if (serial == 60) return {1900, 2, 29};
    return civilFromDays(kEpoch1900 + serial - (serial > 60 ? 1 : 0));
}

// 0 is Sunday. The 1900 system's serial 1 is a Sunday because of the leap-day quirk.
int weekdayOfSerial(std::int64_t serial, bool date1904) {
    return static_cast<int>((serial + (date1904 ? 5 : 6)) % 7);
}

void appendPadded(std::int64_t value, int width, TextBuffer& out) {
    // Months, days, hours, minutes, seconds and two-digit years, without a
    // conversion routine.
    if (value >= 0 && value < 100 && width <= 2) {
        if (width == 2 || value >= 10) out.push_back(static_cast<char>('0' + value / 10));
        out.push_back(static_cast<char>('0' + value % 10));
        return;
    }
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    for (auto i = res.ptr - buf; i < width; ++i) out.push_back('0');
    out.append(buf, res.ptr);
}

struct Moment {
    std::int64_t serialDay = 0;
    CivilDate date;
    int weekday = 0;
    std::int64_t totalSeconds = 0;  // since serial 0, for elapsed time
    int hour = 0, minute = 0, second = 0;
    std::int64_t subSecond = 0;     // in units of 10^-subSecondDigits
};

void appendPart(const Token& t, const Section& sec, const Moment& m, TextBuffer& out) {
    switch (t.kind) {
        case TokenKind::Literal: out += t.text; break;
        case TokenKind::Year:
            if (t.width <= 2) appendPadded(m.date.year % 100, 2, out);
            else appendPadded(m.date.year, 4, out);
            break;
        case TokenKind::EraYear:
            if (sec.japaneseEra) appendPadded(m.date.year - eraOf(m.date).startYear + 1, t.width >= 2 ? 2 : 1, out);
            else appendPadded(m.date.year, 4, out);
            break;
        case TokenKind::Era: {
            const EraInfo& era = eraOf(m.date);
            out += t.width == 1 ? era.letter : t.width == 2 ? era.initial : era.name;
            break;
        }
        case TokenKind::Month:
            if (t.width <= 2) appendPadded(m.date.month, t.width, out);
            else out += monthName(sec.dateNames, m.date.month, t.width);
            break;
        case TokenKind::Day:
            if (t.width <= 2) appendPadded(m.date.day, t.width, out);
            else out += dayName(sec.dateNames, m.weekday, t.width);
            break;
        case TokenKind::Hour: {
            int h = m.hour;
            if (sec.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            appendPadded(h, t.width >= 2 ? 2 : 1, out);
            break;
        }
        case TokenKind::Minute: appendPadded(m.minute, t.width >= 2 ? 2 : 1, out); break;
        case TokenKind::Second: appendPadded(m.second, t.width >= 2 ? 2 : 1, out); break;
        case TokenKind::SubSecond: {
            TextBuffer digits;
            appendPadded(m.subSecond, sec.subSecondDigits, digits);
            out.push_back('.');
            out += digits.view().substr(0, static_cast<std::size_t>(t.width));
            break;
        }
        case TokenKind::AmPm: out += m.hour < 12 ? t.text : t.pmText; break;
        case TokenKind::WeekdayCn:
            if (t.width >= 4) out += kChineseWeekPrefix;
            out += kChineseDayNames[static_cast<std::size_t>(m.weekday)];
            break;
        case TokenKind::ElapsedHour: appendPadded(m.totalSeconds / 3600, t.width, out); break;
        case TokenKind::ElapsedMinute: appendPadded(m.totalSeconds / 60, t.width, out); break;
        case TokenKind::ElapsedSecond: appendPadded(m.totalSeconds, t.width, out); break;
        default: break;
    }
}

// The parts of a date in Chinese numerals: years digit by digit (二○二三),
// the other numbers as whole numbers (十五日, 三十分), sub-seconds digit by digit.
void appendPartsInNumerals(const Section& sec, const Moment& m, double serial, TextBuffer& out) {
    const Numerals numerals = sec.numerals;
    for (const Token& t : sec.tokens) {
        TextBuffer part;
        switch (t.kind) {
            case TokenKind::General:
            case TokenKind::Text: appendNumeralText(formatGeneral(serial), numerals, out); break;
            case TokenKind::Year:
                appendPart(t, sec, m, part);
                appendNumeralDigits(part.view(), numerals, out);
                break;
            case TokenKind::EraYear:
                appendPart(t, sec, m, part);
                if (sec.japaneseEra) appendNumeralNumber(part.view(), numerals, true, out);
                else appendNumeralDigits(part.view(), numerals, out);
                break;
            case TokenKind::Month:
            case TokenKind::Day:
                if (t.width > 2) {
                    appendPart(t, sec, m, out);
                    break;
                }
                [[fallthrough]];
            case TokenKind::Hour:
            case TokenKind::Minute:
            case TokenKind::Second:
            case TokenKind::ElapsedHour:
            case TokenKind::ElapsedMinute:
            case TokenKind::ElapsedSecond:
                appendPart(t, sec, m, part);
                appendNumeralNumber(part.view(), numerals, true, out);
                break;
            case TokenKind::SubSecond:
                appendPart(t, sec, m, part);  // ".5", ".25", ...
                out.push_back('.');
                appendNumeralDigits(part.view().substr(1), numerals, out);
                break;
            default: appendPart(t, sec, m, out); break;
        }
    }
}

}  // namespace

bool renderDateTime(const Section& sec, double serial, bool date1904, TextBuffer& out) {
    const std::int64_t lastDay = date1904 ? kLastDay1904 : kLastDay1900;
    if (!(serial >= 0) || serial >= static_cast<double>(lastDay + 1)) return false;
    // Round once, to the finest unit shown, so that 23:59:59.7 under hh:mm:ss
    // carries into the next day instead of showing 60 seconds.
    std::int64_t unitsPerSecond = 1;
    for (int i = 0; i < sec.subSecondDigits; ++i) unitsPerSecond *= 10;
    const std::int64_t unitsPerDay = kSecondsPerDay * unitsPerSecond;
    const auto units = static_cast<std::int64_t>(std::llround(serial * static_cast<double>(unitsPerDay)));
    Moment m;
    m.serialDay = units / unitsPerDay;
    if (m.serialDay > lastDay) return false;  // rounded past 9999-12-31 23:59:59
    const std::int64_t ofDay = units % unitsPerDay;
    const std::int64_t secondOfDay = ofDay / unitsPerSecond;
    m.subSecond = ofDay % unitsPerSecond;
    m.totalSeconds = units / unitsPerSecond;
    m.hour = static_cast<int>(secondOfDay / 3600);
    m.minute = static_cast<int>(secondOfDay / 60 % 60);
    m.second = static_cast<int>(secondOfDay % 60);
    m.date = dateOfSerial(m.serialDay, date1904);
    m.weekday = weekdayOfSerial(m.serialDay, date1904);
    if (sec.numerals.form != NumeralForm::None) {
        appendPartsInNumerals(sec, m, serial, out);
        return true;
    }
    for (const Token& t : sec.tokens) {
        if (t.kind == TokenKind::General || t.kind == TokenKind::Text) {
            out += formatGeneral(serial);
        } else {
            appendPart(t, sec, m, out);
        }
    }
    return true;
}

}  // namespace sw::xlsx::numfmt
