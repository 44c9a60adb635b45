#pragma once
// korvelind-cli kaart: maps of target realisation from a region's GVG and
// GLG rasters (see datamodules/KaartRaster.h).
//
//   korvelind-cli kaart plantengemeenschap|ndt2001|ndt1995|habitattypen|eigen CODE
//                 --gvg BESTAND --glg BESTAND (--bodem ID | --bodemkaart BESTAND --bodemcodes CSV
//                 [--bodemveld NAAM]) --weerstation Eelde|Eindhoven|Vlissingen
//                 [--omgrenzing buitengrenzen|gemiddelden] [--teken onder-positief|boven-positief]
//                 [--eenheid cm|m] [--maaiveld BESTAND] --output MAP [--database BESTAND] [--own-data BESTAND]

#include <QString>
#include <QStringList>

class QTextStream;

namespace cli {

// Runs "kaart" with the arguments after the command word; the exit status as
// the other commands (0 done, 1 bad input or failure, 2 wrong use or an
// output folder that holds an input, 3 written but with soil-map values that
// the codes file does not map). Catches its own errors and writes them to err.
int Kaart(const QStringList &args, QTextStream &out, QTextStream &err);

// The part of the usage text about "kaart".
QString KaartUsage();
QString KaartHelp();

} // namespace cli
