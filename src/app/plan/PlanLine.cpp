/*
 * Builds one plan line field by field: each figure, amount or text is first turned into its
 * characters, then separate() writes what goes before it, then the characters are appended to the
 * caller's string. Because padding stands left of the field, its length must be known before
 * anything is written. The free functions hold the format's marks.
 */
#include "app/plan/PlanLine.h"

#include "app/plan/PlanMoney.h"
#include "app/plan/ShortestFigure.h"

namespace zins {

// Must run exactly once before each field, with that field's length in characters. In CSV formats
// length and width have no effect.
void PlanLine::separate(std::size_t length, int width) {
    if (format_ == PlanFormat::Table) {
        if (!first_) out_.append(2, ' ');
        // The width counts characters: the headings' umlauts take two bytes.
        if (length < static_cast<std::size_t>(width)) out_.append(static_cast<std::size_t>(width) - length, ' ');
    } else if (!first_) {
        out_ += planSeparator(format_);
    }
    first_ = false;
}

void PlanLine::figure(float value, int width) {
    char digits[kLongestFigureText];
    const std::size_t length = writeShortestFigure(value, decimalMark(), digits);
    separate(length, width);
    out_.append(digits, length);
}

void PlanLine::cents(Wide value, int width) {
    std::string text;
    appendCents(value, decimalMark(), text);
    separate(text.size(), width);
    out_ += text;
}

void PlanLine::text(std::string_view text, int width) {
    std::size_t characters = 0;
    // Counts the bytes that begin a UTF-8 character: a continuation byte such as 0xB6 gives 0x80
    // under the mask and adds nothing.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    separate(characters, width);
    out_ += text;
}

void PlanLine::end() { out_ += '\n'; }

std::string planAmount(float value, PlanFormat format) { return plainFigure(value, planDecimalMark(format)); }

char planSeparator(PlanFormat format) { return format == PlanFormat::CsvPoint ? ',' : ';'; }

char planDecimalMark(PlanFormat format) { return format == PlanFormat::Csv ? ',' : '.'; }

void appendPlanField(std::string& out, std::string_view label, const std::string& value, PlanFormat format) {
    out += label;
    out += planSeparator(format);
    out += value;
    out += '\n';
}

bool isCentsHeading(std::string_view heading) {
    // The match is exact: PlanWorkbook gives a column whose heading is spelled differently here no
    // money format.
    for (const char* cents : {"Rate EUR", "Zinsanteil EUR", "Tilgungsanteil EUR", "Restschuld EUR", "Raten EUR",
                              "Zinsanteile EUR", "Tilgungsanteile EUR", "Einzahlung EUR", "Zinsgutschrift EUR",
                              "Guthaben EUR", "Einzahlungen EUR", "Zinsgutschriften EUR"}) {
        if (heading == cents) return true;
    }
    return false;
}

}  // namespace zins
