/*
 * Reads one typed figure, turns back on a cancelling zero, otherwise stores and echoes it.
 */
#include "shell/FormField.h"

#include "screen/console/Console.h"
#include "screen/NumberEntry.h"
#include "screen/NumberPrint.h"

namespace zins {

bool readFormField(const FormField& field, float& figure) {
    moveCursor(field.row, field.column);
    const auto value = static_cast<float>(inputNumber());
    // Negative zero equals 0 here and cancels too; a NaN does not.
    if (value == 0 && field.zero == ZeroFigure::Cancels) return false;
    figure = value;
    moveCursor(field.row, field.column);
    printMasked(field.echoMask, value);
    endLine();
    return true;
}

}  // namespace zins
