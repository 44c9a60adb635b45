#pragma once
// TmodExportDbf writes the dBase III+ file "Hydrologische randvoorwaarden":
// one record per plant community or target type. It knows the three file
// layouts (DbfLayout in formats/DbfFormat.h) and nothing of the values; the
// exporting view computes them and puts them into the fields.
//
// Use, for one file:
//
//   TmodExportDbf mod;
//   mod.CreateAndOpen(fileName, dtVoorgedefinieerd);   // EFileError when it cannot
//   for (...) {
//       mod.Insert();                            // a new blank record
//       mod.Fields()->FieldByName("TYPE").setAsString(code);
//       mod.Fields()->FieldByName("GVG_A1").setAsFloat(x);   // or setAsInteger
//       mod.Fields()->FieldByName("BUITENGR").setAsBoolean(true);
//       mod.Post();                              // written in posting order
//   }
//   mod.Close();                                 // or let the destructor close
//
// The file: dBase III+ without memo, character data in Windows-1252 (the
// Windows ANSI code page of Western Europe; no OEM translation; a character
// the code page lacks becomes "?"), header language driver 0x03 (ANSI),
// the date of the export in the header. Numbers stand right-aligned without
// decimals: a float is rounded to the nearest integer, halves to the even
// neighbour. A number too wide for its field (for example 10000 in a 4-wide
// field) raises ERangeError and the field stays blank. Texts are cut to the
// field width. Fields not set stay blank.
//
// The records are written into a temporary file beside the target; Close()
// (or the destructor) puts it under its name, replacing an existing file of
// that name. Until then an existing file stays as it was; after a write
// error (a full disk), or when an error ends the export before the module is
// freed, the temporary file is removed and the existing file is kept.

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"
#include "formats/DbfFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AtomicFile;

// One field of the current record. Setters convert the value to the field's
// type; a value that the type cannot take raises EConvertError (or
// ERangeError for a number that does not fit), and the field keeps its value.
class TDbfField
{
public:
    TDbfField(const DbfFieldDef &def, int offset, QByteArray *record);

    const QString &FieldName() const { return FDef.name; }
    char DataType() const { return FDef.type; }
    int Size() const { return FDef.width; }

    void setAsString(const QString &value);  // C: the text; N: a number in the text; L: T/F/Y/N
    void setAsInteger(qint64 value);          // N and C
    void setAsFloat(double value);            // N (rounded) and C
    void setAsBoolean(bool value);            // L
    void clear();                              // blank again

    bool isNull() const;
    // The bytes as they stand in the record.
    QByteArray rawValue() const;

private:
    void put(const QByteArray &bytes);

    DbfFieldDef FDef;
    int FOffset;
    QByteArray *FRecord;
};

// The fields of the open table, in file order, addressed by name.
class TDbfFields
{
public:
    TDbfFields(const std::vector<DbfFieldDef> &layout, QByteArray *record);

    int Count() const { return int(FFields.size()); }
    TDbfField &Field(int index);
    // The field of that name (case-insensitive; the stored 10-character
    // name works too). Raises EDatabaseError when there is none.
    TDbfField &FieldByName(const QString &name);
    TDbfField *FindField(const QString &name);

private:
    std::vector<TDbfField> FFields;
};

class TmodExportDbf : public QObject
{
    Q_OBJECT
public:
    explicit TmodExportDbf(QObject *parent = nullptr);
    // Closes the table if it is still open, so freeing the module completes
    // the file (a failure to complete it is only logged: the destructor runs
    // while another error unwinds, and that one is reported). Freed by an
    // error that ends the export, it drops the file instead, and an existing
    // file of that name stays as it was.
    ~TmodExportDbf() override;

    // Creates aFilename with the layout of aType and opens it for writing.
    // When that fails it leaves the table closed and raises EFileError
    // "Uitvoerbestand kan niet worden aangemaakt" with the reason on the next line.
    void CreateAndOpen(const QString &aFilename, TDoeltype aType);

    // Starts a new blank record at the end (a record still being filled is
    // posted first).
    void Insert();
    // Writes the record started by Insert. Raises EFileError when it cannot
    // be written; the file is then abandoned.
    void Post();
    // Completes the file under its name. A record not posted is dropped.
    // Raises EFileError when the file cannot be completed.
    void Close();
    // Gives the file up: nothing appears under its name and an existing file
    // of that name stays as it was (for an export that fails part-way).
    void Abandon();

    bool IsOpen() const;
    // The fields of the current record; nullptr while the table is closed.
    TDbfFields *Fields() const { return FFields.get(); }
    // Records written so far.
    int RecordCount() const { return FRecordCount; }

private:
    void DataModuleDestroy();
    void abandon();

    QString FFilename;
    std::unique_ptr<AtomicFile> FFile;
    std::vector<DbfFieldDef> FLayout;
    QByteArray FRecord;
    bool FInserting = false;
    bool FFailed = false;
    int FUncaught = 0; // errors in flight when the file was opened
    int FRecordCount = 0;
    std::unique_ptr<TDbfFields> FFields;

public:
    // What the file-access hooks report about the open file.
    struct IoState;

private:
    std::unique_ptr<IoState> FIo;
};

// Writes records in the layout of aType one at a time, as WriteDbfRecords
// does, holding only the record being written:
//
//   DbfRecordWriter out(fileName, dtPlantengemeenschappen, count);
//   for (...) out.Write(record);        // errors name the record "i van count"
//   out.Close();
//
// Freed by an error before Close(), it drops the file, and an existing file
// of that name stays as it was.
class DbfRecordWriter
{
public:
    // Creates the file (EFileError "Uitvoerbestand kan niet worden aangemaakt"
    // when it cannot); count is the number of records the caller will write,
    // for the messages.
    DbfRecordWriter(const QString &fileName, TDoeltype aType, int count);
    // The same, for a caller that learns the number only when a message
    // needs it.
    DbfRecordWriter(const QString &fileName, TDoeltype aType, std::function<int()> count);

    // Writes the next record: every field of the layout from its member of
    // DbfRecord, the breakpoints as ExportInteger. A value that cannot be
    // written raises the error of its kind with a message that names the
    // record and the field; the file is then given up.
    void Write(const DbfRecord &record);
    // Completes the file under its name.
    void Close();

    int Written() const { return FWritten; }

private:
    TmodExportDbf FMod;
    TDoeltype FType;
    std::function<int()> FCount;
    int FWritten = 0;
    // The fields of the layout, looked up once (nullptr: not in the layout).
    TDbfField *FTypeField = nullptr, *FOmschrijving = nullptr, *FBodemtype = nullptr, *FWeerstation = nullptr,
              *FKwel = nullptr, *FOverstroming = nullptr, *FBuitengrenzen = nullptr;
    TDbfField *FGvg[4] = {}, *FGlg[4] = {}, *FStress[4] = {}, *FGlgStress[4] = {};
};

// Writes one record per entry in the layout of aType: every field of the
// layout from its member of DbfRecord, the breakpoints as ExportInteger.
// beforeRecord(i) runs before record i is written. Raises EFileError
// "Uitvoerbestand kan niet worden aangemaakt" when the file cannot be
// created; an error while a record is written ends the export, and the
// records posted before it are completed in the file.
void WriteDbfRecords(const QString &fileName, TDoeltype aType, const std::vector<DbfRecord> &records,
                     const std::function<void(int)> &beforeRecord = {});
