#include "app/plan/PlanWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/SystemReason.h"
#include "app/plan/PlanLine.h"

namespace zins {

namespace {

constexpr lxw_row_t kMostRows = 1048576;

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The number a field's text stands for; false for text (and for inf and
// NaN, which a cell cannot hold).
bool numberOf(const std::string& field, double& value) {
    if (field.empty()) return false;
    const char first = field[0];
    if (!(first == '-' || (first >= '0' && first <= '9'))) return false;
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return *end == '\0' && value - value == 0;
}

}  // namespace

struct PlanWorkbook::Book {
    std::FILE* target = nullptr;   // the user's file, written once the workbook is complete
    std::string scratch;           // the library's own file, removed at the end
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* heading = nullptr;
    lxw_format* money = nullptr;
    lxw_row_t row = 0;
    int block = 0;              // 0 the inputs, 1 the heading and the rows, 2 the summary
    bool headingDone = false;
    std::vector<bool> centsColumns;
};

PlanWorkbook::PlanWorkbook(const std::string& file, const char* sheet) : book_(new Book) {
    // The target is opened first, so that a missing folder or a missing
    // permission is said at once and in German.
    book_->target = std::fopen(file.c_str(), "wb");
    if (!book_->target) {
        error_ = "die Arbeitsmappe lässt sich nicht anlegen: " + systemReason(errno);
        return;
    }
    // The library writes into a file of its own in the temporary folder: on
    // a failure it removes the file it wrote, which must never be the
    // user's path (a device, a link, a file that was there before).
    std::error_code noFolder;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
    std::string name = (noFolder ? std::filesystem::path("/tmp") : folder) / "zins-plan-XXXXXX.xlsx";
    const int descriptor = mkstemps(name.data(), 5);
    if (descriptor < 0) {
        error_ = "die Arbeitsmappe lässt sich nicht anlegen (temporäre Datei): " + systemReason(errno);
        return;
    }
    ::close(descriptor);
    book_->scratch = name;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    book_->workbook = workbook_new_opt(name.c_str(), &options);
    if (!book_->workbook) {
        error_ = "die Arbeitsmappe lässt sich nicht anlegen";
        return;
    }
    book_->sheet = workbook_add_worksheet(book_->workbook, sheet);
    book_->heading = workbook_add_format(book_->workbook);
    format_set_bold(book_->heading);
    book_->money = workbook_add_format(book_->workbook);
    format_set_num_format(book_->money, "#,##0.00 \"\xE2\x82\xAC\"");
    // The label column of the inputs and the summary, and the figures'.
    worksheet_set_column(book_->sheet, 0, 0, 26, nullptr);
    worksheet_set_column(book_->sheet, 1, 12, 16, nullptr);
}

PlanWorkbook::~PlanWorkbook() {
    if (book_->workbook) workbook_close(book_->workbook);  // only after a failure
    if (!book_->scratch.empty()) std::remove(book_->scratch.c_str());
    if (book_->target) std::fclose(book_->target);
    delete book_;
}

bool PlanWorkbook::addLines(const std::string& text) {
    if (!book_->workbook) return false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (!addLine(text.substr(start, end - start))) return false;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

bool PlanWorkbook::addLine(const std::string& line) {
    Book& b = *book_;
    if (b.row >= kMostRows) {
        error_ = "ein Arbeitsblatt fasst höchstens 1048576 Zeilen (--jahre oder --csv schreiben den ganzen Plan)";
        return false;
    }
    if (line.empty()) {
        if (b.block < 2) ++b.block;
        ++b.row;
        return true;
    }
    const std::vector<std::string> fields = fieldsOf(line);
    const bool heading = b.block == 1 && !b.headingDone;
    if (heading) {
        b.headingDone = true;
        for (lxw_col_t c = 0; c < fields.size(); ++c) {
            b.centsColumns.push_back(isCentsHeading(fields[c]));
            const double width = std::max<double>(12, static_cast<double>(fields[c].size()) + 2);
            worksheet_set_column(b.sheet, c, c, width, nullptr);
        }
        worksheet_freeze_panes(b.sheet, b.row + 1, 0);
    }
    // A label and an amount in euros, among the inputs or the summary.
    const bool euros = b.block != 1 && fields.size() == 2 && fields[0].size() > 4 &&
                       fields[0].compare(fields[0].size() - 4, 4, " EUR") == 0;
    for (lxw_col_t c = 0; c < fields.size(); ++c) {
        double value = 0;
        lxw_error written;
        if (!heading && numberOf(fields[c], value)) {
            const bool cents = b.block == 1 ? c < b.centsColumns.size() && b.centsColumns[c] : euros;
            written = worksheet_write_number(b.sheet, b.row, c, value, cents ? b.money : nullptr);
        } else {
            written = worksheet_write_string(b.sheet, b.row, c, fields[c].c_str(), heading ? b.heading : nullptr);
        }
        if (written != LXW_NO_ERROR) {
            error_ = std::string("die Arbeitsmappe lässt sich nicht schreiben (Meldung der Bibliothek: ") +
                     lxw_strerror(written) + ")";
            return false;
        }
    }
    ++b.row;
    return true;
}

bool PlanWorkbook::close() {
    if (!book_->workbook) return false;
    errno = 0;
    const lxw_error closed = workbook_close(book_->workbook);
    book_->workbook = nullptr;
    if (closed != LXW_NO_ERROR) {
        error_ = "die Arbeitsmappe lässt sich nicht schreiben: " + systemReason(errno);
        return false;
    }
    // The finished workbook goes to the user's path byte for byte.
    std::FILE* made = std::fopen(book_->scratch.c_str(), "rb");
    if (!made) {
        error_ = "die Arbeitsmappe lässt sich nicht lesen (temporäre Datei): " + systemReason(errno);
        return false;
    }
    std::vector<char> chunk(1 << 16);
    bool copied = true;
    errno = 0;
    while (copied) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), made);
        if (got == 0) {
            copied = !std::ferror(made);
            break;
        }
        copied = std::fwrite(chunk.data(), 1, got, book_->target) == got;
    }
    std::fclose(made);
    std::FILE* target = book_->target;
    book_->target = nullptr;
    copied = std::fclose(target) == 0 && copied;
    if (!copied) {
        error_ = "die Arbeitsmappe lässt sich nicht schreiben: " + systemReason(errno);
        return false;
    }
    return true;
}

}  // namespace zins
