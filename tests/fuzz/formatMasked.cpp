// Fuzz target: formatMasked over random masks and values (infinities and NaN
// included).
//
// Input: a value (FuzzInput.h's valueFrom), then the mask as the rest of the
// bytes. Besides surviving every pair, the text must
//  - be the mask's prefix, the field and the mask's suffix, each prefix and
//    suffix byte copied unchanged;
//  - have a field never narrower than the mask's field, and wider only behind
//    the marker "%", which stands there only when the number does not fit;
//  - hold in its field nothing but blanks on the left, then "-" for a
//    negative value, the digits without a leading zero (a single "0" below 1
//    when the field has integer positions), the point and exactly the mask's
//    decimals; "Inf", "-Inf" or "NaN" for the values without digits;
//  - read back as the value rounded to the mask's decimals.
// A mask without "#" must end the program with an error report.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberParse.h"
#include "program/ProgramEnd.h"

namespace {

using zins::fuzz::require;
using namespace zins;

struct Field {
    std::size_t prefixLength = 0;
    std::size_t integerPositions = 0;
    bool hasPoint = false;
    std::size_t decimals = 0;
    std::size_t suffixStart = 0;
    std::size_t width() const { return integerPositions + decimals + (hasPoint ? 1 : 0); }
};

Field fieldOf(std::string_view mask) {
    Field field;
    field.prefixLength = mask.find('#');
    std::size_t at = field.prefixLength;
    while (at < mask.size() && mask[at] == '#') ++at, ++field.integerPositions;
    if (at < mask.size() && mask[at] == '.') {
        field.hasPoint = true;
        ++at;
        while (at < mask.size() && mask[at] == '#') ++at, ++field.decimals;
    }
    field.suffixStart = at;
    return field;
}

bool isDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

void checkNumber(std::string_view number, const Field& mask, long double value) {
    require(number.empty() || number[0] != '-' || value < 0, "a \"-\" for a value that is not negative");
    require(!(value < 0) || (!number.empty() && number[0] == '-'), "no \"-\" for a negative value");
    const std::string_view magnitude = value < 0 ? number.substr(1) : number;

    const std::size_t point = magnitude.find('.');
    const std::string_view integerDigits = magnitude.substr(0, point);
    require(point != std::string_view::npos || !mask.hasPoint, "the point is missing");
    require(point == std::string_view::npos || mask.hasPoint, "a point the mask does not have");
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : magnitude.substr(point + 1);
    require(isDigits(integerDigits) && isDigits(decimals), "a character that is no digit");
    require(decimals.size() == mask.decimals, "not the mask's number of decimals");
    if (mask.integerPositions > 0) {
        require(!integerDigits.empty(), "no integer digit in a field with integer positions");
    }
    require(integerDigits.size() <= 1 || integerDigits[0] != '0', "a leading zero");
    require(integerDigits != "0" || mask.integerPositions > 0, "a \"0\" before the point of a field without integer positions");

    // The digits read back as the value rounded to the decimals: off by at
    // most half a unit of the last decimal, plus the 18-digit expansion.
    const long double readBack = textToNumber(number);
    if (!std::isfinite(readBack)) {
        require(std::fabs(value) > 1e4932L, "a finite value read back as infinity");
        return;
    }
    const long double halfUnit = 0.5L * std::pow(10.0L, -static_cast<long double>(mask.decimals));
    const long double tolerance = halfUnit * (1 + 1e-15L) + std::fabs(value) * 1e-17L + 1e-4940L;
    require(std::fabs(readBack - value) <= tolerance, "the text does not read back as the rounded value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const long double value = fuzz::valueFrom(in);
    const std::string_view mask = in.rest();

    std::string text;
    try {
        text = formatMasked(mask, value);
    } catch (const ProgramEnd& end) {
        require(end.reason == EndReason::Error && mask.find('#') == std::string_view::npos,
                "formatMasked ended the program for a mask with a \"#\"");
        return 0;
    }
    require(mask.find('#') != std::string_view::npos, "a mask without \"#\" was accepted");

    const Field field = fieldOf(mask);
    const std::string_view prefix = mask.substr(0, field.prefixLength);
    const std::string_view suffix = mask.substr(field.suffixStart);
    require(text.size() >= mask.size(), "the text is shorter than the mask");
    require(std::string_view(text).substr(0, prefix.size()) == prefix, "the prefix is not copied");
    require(std::string_view(text).substr(text.size() - suffix.size()) == suffix, "the suffix is not copied");

    std::string_view shown = std::string_view(text).substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    require(shown.find_first_not_of(" %-.0123456789InfNa") == std::string_view::npos,
            "the field holds a character the program does not print there");
    const bool overflow = !shown.empty() && shown[0] == '%';
    if (overflow) {
        shown.remove_prefix(1);
        require(shown.size() > field.width(), "the marker \"%\" in front of a number that fits");
        require(shown.empty() || shown[0] != ' ', "blanks behind the marker \"%\"");
    } else {
        require(shown.size() == field.width(), "the field is narrower or wider than the mask's");
    }
    const std::string_view number = shown.substr(std::min(shown.size(), shown.find_first_not_of(' ')));
    require(number.find(' ') == std::string_view::npos, "a blank inside the number");

    if (std::isnan(value)) {
        require(number == "NaN", "NaN is not written NaN");
    } else if (std::isinf(value)) {
        require(number == (value < 0 ? "-Inf" : "Inf"), "an infinity is not written Inf or -Inf");
    } else {
        checkNumber(number, field, value);
    }
    return 0;
}
