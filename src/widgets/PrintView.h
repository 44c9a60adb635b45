#pragma once
// Printing what a view shows: its visible charts, or its visible grids with
// their colours (the whole grid, not only the part scrolled into view) and
// the legend of the rating colours, on as many pages as it takes, each page
// with a header naming the subject, the data source and the date. Through
// the platform's print dialog (paper or PDF) or a print preview.
//
//   PrintView::Print(frame, {subject, source}, /*preview*/ false, parent);
//   PrintView::Render(frame, header, printer);   // straight onto a printer

#include <QDate>
#include <QString>

class QPrinter;
class QWidget;

namespace PrintView {

struct Header
{
    QString subject;  // "16AA01 - ..." or the type shown
    QString source;   // the requirements database in use
    QDate date = QDate::currentDate();

    // The header line as printed.
    QString text() const;
};

// Paints the pages onto printer (already set up: page size, output file);
// returns the number of pages. Nothing to print gives one page with the
// header and the remark "Dit scherm heeft niets om af te drukken.".
int Render(QWidget *view, const Header &header, QPrinter *printer);

// Asks with the print dialog (or shows the preview) and prints. A test sets
// the next print's PDF file beforehand: no dialog then, the pages go there.
void Print(QWidget *view, const Header &header, bool preview, QWidget *parent);
void setNextPdfFile(const QString &fileName);
// The file set by setNextPdfFile, handed out once (empty when none).
QString takeNextPdfFile();

} // namespace PrintView
