#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own dialogs (file and folder choice, colour, font, print) in Korean throughout: drawn by
// Qt rather than by the desktop, whose language may be another; the texts that Qt's Korean
// translation `qtbase` lacks taken from its older wording of the same words; dates and sizes in
// the file lists in the Korean form.
namespace DialogText {

void Prepare(QCoreApplication &app, const QTranslator *qtbase);

} // namespace DialogText
