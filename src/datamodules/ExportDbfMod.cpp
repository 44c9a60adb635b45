/*
 * Builds a dBase file through shapelib from one in-memory record of bytes. CreateAndOpen makes the
 * temporary file, adds the fields of the layout and sets up TDbfField objects that write their
 * bytes straight into the shared FRecord; Insert blanks that record, Post sends it on as the next
 * tuple, and Close or abandon ends the file. The hooks at the top do the file access and note the
 * first failure in the IoState, which Post and Close check before they count a step as done.
 * DbfRecordWriter sits on top and takes each DbfRecord through Insert, the setters and Post.
 */
#include "ExportDbfMod.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/GeneralFunctions.h"

#include <shapefil.h>

#include <QDate>
#include <QDir>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

// The file-access hooks of shapelib, on our own file opening (names in UTF-8,
// wide names on Windows) and with every write checked: shapelib does not
// report all failed writes, so the hooks keep them in the module's state.
struct TmodExportDbf::IoState
{
    DBFHandle handle = nullptr;
    int errnum = 0;
    bool failed = false;

    // Keeps the reason of the first failure only, since later ones are often mere consequences of
    // it. An errno of 0 becomes EIO, so a failure always carries a reason.
    void fail(int e)
    {
        if (!failed)
            errnum = e != 0 ? e : EIO;
        failed = true;
    }
};

namespace {

// The object behind each SAFile that shapelib holds: made in hookOpen, deleted in hookClose. The
// state pointer may be null, for a file opened while gOpening is not set.
struct HookFile
{
    std::FILE *file;
    TmodExportDbf::IoState *state;
    bool reading = false; // the last access read (a switch to writing needs a real seek)
    // Where the file stands, kept here so that telling it costs no system
    // call; unknown (-1) until a seek or tell has asked the file.
    qint64 pos = -1;
};

// The module that is creating a file; its files report to it.
thread_local TmodExportDbf::IoState *gOpening = nullptr;

HookFile *hookFile(SAFile f)
{
    return reinterpret_cast<HookFile *>(f);
}

// shapelib passes no context to its open hook, so the state to report to comes from gOpening. The
// new HookFile keeps that pointer, and later writes reach the state after gOpening is null again.
SAFile hookOpen(const char *filename, const char *access)
{
    errno = 0;
    std::FILE *f = OpenFile(QString::fromUtf8(filename), access);
    if (!f) {
        if (gOpening)
            gOpening->fail(errno);
        return nullptr;
    }
    return reinterpret_cast<SAFile>(new HookFile{f, gOpening});
}

SAOffset hookRead(void *p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile *h = hookFile(file);
    h->reading = true;
    const size_t n = std::fread(p, size_t(size), size_t(nmemb), h->file);
    // The position moves on only when it was known and all items came through: from 32, one item
    // of 20 bytes gives 52. After a short read it is unknown, and hookTell asks the file again.
    h->pos = n == size_t(nmemb) && h->pos >= 0 ? h->pos + qint64(n * size_t(size)) : -1;
    return SAOffset(n);
}

SAOffset hookWrite(void *p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile *h = hookFile(file);
    h->reading = false;
    // Cleared first, because errno keeps the value of an older error when the call that fails does
    // not set it.
    errno = 0;
    const size_t n = std::fwrite(p, size_t(size), size_t(nmemb), h->file);
    if (n != size_t(nmemb) && h->state)
        h->state->fail(errno);
    h->pos = n == size_t(nmemb) && h->pos >= 0 ? h->pos + qint64(n * size_t(size)) : -1;
    return SAOffset(n);
}

SAOffset hookTell(SAFile file)
{
    HookFile *h = hookFile(file);
    if (h->pos < 0) {
#ifdef _WIN32
        h->pos = qint64(_ftelli64(h->file));
#else
        h->pos = qint64(ftello(h->file));
#endif
    }
    return SAOffset(h->pos);
}

// Returns 0 on success, as fseek does. After a read the seek is always carried out, because C
// requires a positioning call between reading and writing the same stream.
SAOffset hookSeek(SAFile file, SAOffset offset, int whence)
{
    // A seek writes out what is buffered, so it can meet a full disk too.
    HookFile *h = hookFile(file);
    // shapelib seeks to every record before writing it; a seek to where the
    // file already stands is skipped, so the records fill the buffer rather
    // than each going to the disk on its own.
    if (!h->reading && whence == SEEK_SET && offset == hookTell(file))
        return 0;
    h->reading = false;
    errno = 0;
#ifdef _WIN32
    const int r = _fseeki64(h->file, static_cast<__int64>(offset), whence);
#else
    const int r = fseeko(h->file, static_cast<off_t>(offset), whence);
#endif
    if (r != 0 && h->state)
        h->state->fail(errno);
    // Only an absolute seek tells the new position by itself; after SEEK_CUR or SEEK_END the next
    // hookTell has to ask the file.
    h->pos = r == 0 && whence == SEEK_SET ? qint64(offset) : -1;
    return SAOffset(r);
}

int hookFlush(SAFile file)
{
    HookFile *h = hookFile(file);
    errno = 0;
    const int r = std::fflush(h->file);
    if (r != 0 && h->state)
        h->state->fail(errno);
    return r;
}

int hookClose(SAFile file)
{
    HookFile *h = hookFile(file);
    errno = 0;
    // Flushed apart from the close, so that a failure to write out the last buffered bytes is
    // recorded with its own errno. The file is closed and the HookFile freed even when this fails.
    int r = std::fflush(h->file);
    if (r != 0 && h->state)
        h->state->fail(errno);
    errno = 0;
    if (std::fclose(h->file) != 0) {
        r = -1;
        if (h->state)
            h->state->fail(errno);
    }
    delete h;
    return r;
}

int hookRemove(const char *filename)
{
#ifdef _WIN32
    return _wremove(QString::fromUtf8(filename).toStdWString().c_str());
#else
    return std::remove(filename);
#endif
}

void hookError(const char *)
{
    // The library's own (English) line, with its own count of records, is
    // not shown: the failing write gives the reason, and the export's Dutch
    // message names the record.
}

double hookAtof(const char *text)
{
    return QByteArray(text).trimmed().toDouble();
}

// Filled once, on first use, and kept for the life of the program. The defaults go in first, so
// that hooks not replaced here still point to a function.
SAHooks *hooks()
{
    static SAHooks h = [] {
        SAHooks x;
        SASetupDefaultHooks(&x);
        x.FOpen = hookOpen;
        x.FRead = hookRead;
        x.FWrite = hookWrite;
        x.FSeek = hookSeek;
        x.FTell = hookTell;
        x.FFlush = hookFlush;
        x.FClose = hookClose;
        x.Remove = hookRemove;
        x.Error = hookError;
        x.Atof = hookAtof;
        return x;
    }();
    return &h;
}

const QString CannotCreate = QStringLiteral("Uitvoerbestand kan niet worden aangemaakt");

} // namespace

// ---------------------------------------------------------------------------

TDbfField::TDbfField(const DbfFieldDef &def, int offset, QByteArray *record)
    : FDef(def), FOffset(offset), FRecord(record)
{
}

// The setters all write through here with exactly the width of the field. More bytes would run
// into the next field, and fewer would leave the tail of the old value standing.
void TDbfField::put(const QByteArray &bytes)
{
    Q_ASSERT(bytes.size() == FDef.width);
    std::copy(bytes.cbegin(), bytes.cend(), FRecord->begin() + FOffset);
}

QByteArray TDbfField::rawValue() const
{
    return FRecord->mid(FOffset, FDef.width);
}

// Blank means nothing but white space, so a number field holding 0 is not null, while a text field
// set to an empty text is.
bool TDbfField::isNull() const
{
    return rawValue().trimmed().isEmpty();
}

void TDbfField::clear()
{
    put(QByteArray(FDef.width, ' '));
}

// Converts by the type of the field. Blank text clears a number or logical field; for a logical
// field, case and surrounding spaces do not matter, and a word outside the lists raises
// EConvertError before the record is touched.
void TDbfField::setAsString(const QString &value)
{
    switch (FDef.type) {
    case 'C':
        put(FormatDbfText(value, FDef.width));
        return;
    case 'N':
        if (value.trimmed().isEmpty())
            clear();
        else
            setAsFloat(StrToFloatDot(value.trimmed()));
        return;
    case 'L': {
        const QString v = value.trimmed().toUpper();
        if (v.isEmpty())
            clear();
        else if (v == u"T" || v == u"Y" || v == u"J" || v == u"TRUE")
            setAsBoolean(true);
        else if (v == u"F" || v == u"N" || v == u"FALSE")
            setAsBoolean(false);
        else
            throw EConvertError(QStringLiteral("'%1' is geen logische waarde voor het veld %2").arg(value, FDef.name));
        return;
    }
    default:
        break;
    }
}

// Formats the digits itself, without going through a double, so large values lose no precision. In
// a field 4 wide, 25 becomes two spaces and "25"; the minus sign takes a position too, so -999
// fits and -1000 raises ERangeError. With 2 decimals, 12 is written as "12.00" and needs 5
// positions.
void TDbfField::setAsInteger(qint64 value)
{
    if (FDef.type == 'C') {
        put(FormatDbfText(QString::number(value), FDef.width));
        return;
    }
    if (FDef.type != 'N')
        throw EConvertError(QStringLiteral("Het veld %1 kan geen getal bevatten").arg(FDef.name));
    QByteArray digits = QByteArray::number(value);
    if (FDef.decimals > 0)
        digits += '.' + QByteArray(FDef.decimals, '0');
    if (digits.size() > FDef.width)
        throw ERangeError(QStringLiteral("De waarde %1 past niet in het veld %2 (%3 posities)")
                              .arg(value)
                              .arg(FDef.name)
                              .arg(FDef.width));
    put(QByteArray(FDef.width - digits.size(), ' ') + digits);
}

void TDbfField::setAsFloat(double value)
{
    if (FDef.type == 'C') {
        // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 is written as
        // "0.3".
        put(FormatDbfText(QString::number(value, 'g', 15), FDef.width));
        return;
    }
    if (FDef.type != 'N')
        throw EConvertError(QStringLiteral("Het veld %1 kan geen getal bevatten").arg(FDef.name));
    const auto bytes = FormatDbfNumber(value, FDef.width, FDef.decimals);
    // An empty result means that the number does not fit. The error is raised before put, so the
    // field keeps its old bytes.
    if (!bytes)
        throw ERangeError(QStringLiteral("De waarde %1 past niet in het veld %2 (%3 posities)")
                              .arg(value, 0, 'g', 15)
                              .arg(FDef.name)
                              .arg(FDef.width));
    put(*bytes);
}

void TDbfField::setAsBoolean(bool value)
{
    if (FDef.type != 'L')
        throw EConvertError(QStringLiteral("Het veld %1 kan geen logische waarde bevatten").arg(FDef.name));
    put(FormatDbfLogical(value));
}

// Lays the fields end to end in the record: the first starts at 1, and if it is 10 wide the second
// starts at 11. The fields keep a pointer to the QByteArray itself, not to its data, so that
// object must outlive them.
TDbfFields::TDbfFields(const std::vector<DbfFieldDef> &layout, QByteArray *record)
{
    int offset = 1;  // after the deletion flag
    for (const DbfFieldDef &def : layout) {
        FFields.emplace_back(def, offset, record);
        offset += def.width;
    }
}

TDbfField &TDbfFields::Field(int index)
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(QStringLiteral("Veldnummer %1 bestaat niet").arg(index));
    return FFields[size_t(index)];
}

// Looks for the full name in all fields first, and only then for a name cut to 10 characters, so a
// full match wins over a cut one. WEERSTATION, with 11 characters, is thus also found as
// "WEERSTATIO".
TDbfField *TDbfFields::FindField(const QString &name)
{
    for (TDbfField &f : FFields) {
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    for (TDbfField &f : FFields) {
        if (QStringView(f.FieldName()).left(10).compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

TDbfField &TDbfFields::FieldByName(const QString &name)
{
    if (TDbfField *f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Veld '%1' niet gevonden").arg(name));
}

// ---------------------------------------------------------------------------

TmodExportDbf::TmodExportDbf(QObject *parent) : QObject(parent), FIo(std::make_unique<IoState>())
{
    setObjectName(QStringLiteral("modExportDbf"));
}

TmodExportDbf::~TmodExportDbf()
{
    DataModuleDestroy();
}

void TmodExportDbf::DataModuleDestroy()
{
    if (!IsOpen())
        return;
    // Freed while an error is on its way out: the export failed, so its file
    // is dropped and an existing file of that name stays as it was.
    if (std::uncaught_exceptions() > FUncaught) {
        abandon();
        return;
    }
    // An exception that leaves a destructor ends the program, so a failure to complete the file
    // goes to the log. A caller that must know of it calls Close() itself.
    try {
        Close();
    } catch (const Exception &e) {
        qWarning("%s", e.what());
    }
}

bool TmodExportDbf::IsOpen() const
{
    return FIo && FIo->handle != nullptr;
}

// A file still open is completed first, and an error from that leaves the new one uncreated. The
// state is then reset in place, because the open files hold its address.
void TmodExportDbf::CreateAndOpen(const QString &aFilename, TDoeltype aType)
{
    if (IsOpen())
        Close();
    FFilename = aFilename;
    FLayout = DbfLayout(aType);
    FRecordCount = 0;
    FInserting = false;
    FFailed = false;
    FUncaught = std::uncaught_exceptions();
    *FIo = IoState{};

    FFile = std::make_unique<AtomicFile>(aFilename);
    // AtomicFile only reserves the temporary name here; its handle is closed again because
    // shapelib opens the file by name through hookOpen.
    bool ok = FFile->open(QStringLiteral(".dbf")) && FFile->closeHandle();
    if (ok) {
        const QByteArray temp = FFile->tempPath().toUtf8();
        // With the prefix "LDID/" shapelib puts the number into the language driver byte of the
        // header.
        const QByteArray codePage = "LDID/" + QByteArray::number(DbfLanguageDriverWindows1252);
        // Set only around the call that opens the file, so that a file opened elsewhere on this
        // thread does not report to this module.
        gOpening = FIo.get();
        FIo->handle = DBFCreateLL(temp.constData(), codePage.constData(), hooks());
        gOpening = nullptr;
        ok = FIo->handle != nullptr;
    }
    if (ok) {
        // The end-of-file mark goes after the last record once, at Close():
        // written after every record, it would make each record step back
        // over it and reach the disk on its own.
        DBFSetWriteEndOfFileChar(FIo->handle, 0);
        for (const DbfFieldDef &f : FLayout) {
            const QByteArray name = f.storedName().toLatin1();
            if (DBFAddNativeFieldType(FIo->handle, name.constData(), f.type, f.width, f.decimals) < 0) {
                ok = false;
                break;
            }
        }
        const QDate today = QDate::currentDate();
        // shapelib wants the year counted from 1900, as the header stores it: 2024 is passed as
        // 124.
        DBFSetLastModifiedDate(FIo->handle, today.year() - 1900, today.month(), today.day());
        ok = ok && !FIo->failed;
    }
    // The handle is closed before the temporary file is given up, and the reason is read before
    // FIo and FFile, which hold it, are reset. The reset also clears the handle, so IsOpen() is
    // false when the error leaves.
    if (!ok) {
        if (FIo->handle)
            DBFClose(FIo->handle);
        const QString reason = FFile->failed() ? FFile->errorReason() : FileErrorReason(FIo->errnum);
        *FIo = IoState{};
        FFile.reset();
        FLayout.clear();
        throw EFileError(CannotCreate + QLatin1Char('\n')
                         + QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.")
                               .arg(QDir::toNativeSeparators(aFilename), reason));
    }
    // Byte 0 is the deletion flag and the fields follow it. The record gets its full length before
    // any field can write into it.
    FRecord = QByteArray(DbfRecordLength(FLayout), ' ');
    FFields = std::make_unique<TDbfFields>(FLayout, &FRecord);
}

void TmodExportDbf::Insert()
{
    if (!IsOpen())
        throw EDatabaseError(QStringLiteral("Het uitvoerbestand is niet geopend: er kan geen record worden geschreven"));
    // A record begun but still wholly blank is not posted, so calling Insert twice in a row adds
    // no empty record to the file.
    if (FInserting && FRecord != QByteArray(FRecord.size(), ' '))
        Post();
    FRecord.fill(' ');
    FInserting = true;
}

void TmodExportDbf::Post()
{
    if (!IsOpen())
        throw EDatabaseError(QStringLiteral("Het uitvoerbestand is niet geopend: er kan geen record worden geschreven"));
    if (!FInserting)
        throw EDatabaseError(QStringLiteral("Er is geen nieuw record begonnen (Insert ontbreekt)"));
    FRecord[0] = ' ';  // not deleted
    // The index counts from 0, so the number of records written so far is the place just after the
    // last one. Because writes are buffered, a full disk may show only at a later Post or at
    // Close().
    const bool written = DBFWriteTuple(FIo->handle, FRecordCount, FRecord.data()) != 0;
    if (!written || FIo->failed) {
        // Taken before abandon(), because closing the handle runs the hooks again and may record
        // an error of its own.
        const int errnum = FIo->errnum;
        abandon();
        throw EFileError(QStringLiteral("Fout bij het schrijven naar het uitvoerbestand \"%1\": %2.")
                             .arg(FFilename, FileErrorReason(errnum)));
    }
    ++FRecordCount;
    FInserting = false;
    FRecord.fill(' ');
}

// Does nothing when no file is open, so the destructor may follow it. Field pointers obtained
// earlier are invalid afterwards, because FFields is freed here.
void TmodExportDbf::Close()
{
    if (!IsOpen())
        return;
    FInserting = false;
    // Closing writes what shapelib still holds, including the header, so the failure flag is read
    // only after it.
    DBFClose(FIo->handle);
    FIo->handle = nullptr;
    FFields.reset();
    bool failed = FIo->failed;
    int errnum = FIo->errnum;
    // Moved into a local, so the module has let go of the file whichever way this method ends, by
    // return or by error.
    std::unique_ptr<AtomicFile> file = std::move(FFile);
    if (!failed) {
        errno = 0;
        std::FILE *end = OpenFile(file->tempPath(), "ab");
        const bool marked = end && std::fputc(0x1A, end) != EOF;
        // Saved before fclose, which may change errno. The reason is then that of the mark if it
        // has one, else that of the close, else EIO.
        const int markErrno = errno;
        const bool closed = end && std::fclose(end) == 0;
        if (!marked || !closed) {
            failed = true;
            errnum = markErrno != 0 ? markErrno : (errno != 0 ? errno : EIO);
        }
    }
    if (failed) {
        file->discard();
        FFailed = true;
        throw EFileError(QStringLiteral("Het uitvoerbestand \"%1\" kan niet worden voltooid: %2.")
                             .arg(FFilename, FileErrorReason(errnum)));
    }
    if (!file->commit()) {
        FFailed = true;
        throw EFileError(QStringLiteral("Het uitvoerbestand \"%1\" kan niet worden voltooid: %2.")
                             .arg(FFilename, file->errorReason()));
    }
}

void TmodExportDbf::Abandon()
{
    if (FFile)
        abandon();
}

// Closes the handle before discarding, since Windows does not normally delete a file that is still
// open. It raises no error for a failed close, as the contents are dropped anyway.
void TmodExportDbf::abandon()
{
    if (FIo->handle)
        DBFClose(FIo->handle);
    FIo->handle = nullptr;
    FFields.reset();
    FInserting = false;
    FFailed = true;
    if (FFile)
        FFile->discard();
    FFile.reset();
}

DbfRecordWriter::DbfRecordWriter(const QString &fileName, TDoeltype aType, int count)
    : DbfRecordWriter(fileName, aType, [count] { return count; })
{
}

namespace {
// The index in these lists is also the index in the arrays of DbfRecord, so a change of order here
// would put values under the wrong column.
const char *const GvgFields[] = {"GVG_A1", "GVG_B1", "GVG_B2", "GVG_A2"};
const char *const GlgFields[] = {"GLG_A1", "GLG_B1", "GLG_B2", "GLG_A2"};
const char *const StressFields[] = {"DSTRESS_A1", "DSTRESS_B1", "DSTRESS_B2", "DSTRESS_A2"};
const char *const GlgStressFields[] = {"GLG_DST_A1", "GLG_DST_B1", "GLG_DST_B2", "GLG_DST_A2"};
} // namespace

// Looks the fields up once; the pointers stay good until the module closes or abandons its file. A
// name missing from the layout raises EDatabaseError, and FMod, freed by that error, drops the new
// file. BUITENGR is skipped for dtPlantengemeenschappen, and the soil type, weather station and
// GLG_DST fields are looked up only for dtZelfSamengesteld.
DbfRecordWriter::DbfRecordWriter(const QString &fileName, TDoeltype aType, std::function<int()> count)
    : FType(aType), FCount(std::move(count))
{
    FMod.CreateAndOpen(fileName, aType);
    const bool target = FType != dtPlantengemeenschappen;
    const bool own = FType == dtZelfSamengesteld;
    TDbfFields &fields = *FMod.Fields();
    FTypeField = &fields.FieldByName(QStringLiteral("TYPE"));
    FOmschrijving = &fields.FieldByName(QStringLiteral("OMSCHRIJF"));
    for (int k = 0; k < 4; ++k) {
        FGvg[k] = &fields.FieldByName(QLatin1String(GvgFields[k]));
        FGlg[k] = &fields.FieldByName(QLatin1String(GlgFields[k]));
        FStress[k] = &fields.FieldByName(QLatin1String(StressFields[k]));
        if (own)
            FGlgStress[k] = &fields.FieldByName(QLatin1String(GlgStressFields[k]));
    }
    if (own) {
        FBodemtype = &fields.FieldByName(QStringLiteral("BODEMTYPE"));
        FWeerstation = &fields.FieldByName(QStringLiteral("WEERSTATION"));
    }
    FKwel = &fields.FieldByName(QStringLiteral("KWELAFH"));
    FOverstroming = &fields.FieldByName(QStringLiteral("OVERSTRAFH"));
    if (target)
        FBuitengrenzen = &fields.FieldByName(QStringLiteral("BUITENGR"));
}

void DbfRecordWriter::Write(const DbfRecord &record)
{
    // Counts from 0 while the message counts from 1: with 3 records written, a failure is reported
    // at record 4. FCount is called only when a message is built.
    const int i = FWritten;
    // The message of a failing record says which one it is; the field
    // names itself.
    auto where = [&](const QString &message) {
        return QStringLiteral("De export is afgebroken bij record %1 van %2 (%3): %4\n"
                              "Er is geen bestand geschreven; een bestaand bestand met deze naam is niet "
                              "gewijzigd.")
            .arg(i + 1)
            .arg(FCount ? FCount() : FWritten + 1)
            .arg(record.code, message);
    };
    try {
        // Must come before the setters: when the file is closed or abandoned it raises an error,
        // before the field pointers, freed with FFields, are used.
        FMod.Insert();
        FTypeField->setAsString(record.code);
        FOmschrijving->setAsString(record.naam);
        for (int k = 0; k < 4; ++k) {
            const std::size_t n = std::size_t(k);
            FGvg[k]->setAsInteger(ExportInteger(record.gvg[n]));
            FGlg[k]->setAsInteger(ExportInteger(record.glg[n]));
            FStress[k]->setAsInteger(ExportInteger(record.droogtestress[n]));
            if (FGlgStress[k])
                FGlgStress[k]->setAsInteger(ExportInteger(record.glgDroogtestress[n]));
        }
        if (FBodemtype)
            FBodemtype->setAsString(record.bodemtype);
        if (FWeerstation)
            FWeerstation->setAsString(record.weerstation);
        FKwel->setAsInteger(record.kwel);
        FOverstroming->setAsInteger(record.overstroming);
        if (FBuitengrenzen)
            FBuitengrenzen->setAsBoolean(record.buitengrenzen);
        FMod.Post();
    } catch (const ERangeError &e) {
        // Each kind is raised again as itself, so callers can still tell a value that does not fit
        // from a failed write. FWritten is not raised for the failing record.
        throw ERangeError(where(e.message()));
    } catch (const EConvertError &e) {
        throw EConvertError(where(e.message()));
    } catch (const EFileError &e) {
        throw EFileError(where(e.message()));
    }
    ++FWritten;
}

void DbfRecordWriter::Close()
{
    FMod.Close();
}

void WriteDbfRecords(const QString &fileName, TDoeltype aType, const std::vector<DbfRecord> &records,
                     const std::function<void(int)> &beforeRecord)
{
    // An error in a record ends the export; the writer, freed by it, drops
    // the file, so an existing file of that name stays as it was.
    DbfRecordWriter out(fileName, aType, int(records.size()));
    for (int i = 0; i < int(records.size()); ++i) {
        if (beforeRecord)
            beforeRecord(i);
        out.Write(records[std::size_t(i)]);
    }
    // Called here rather than left to the destructor, which would only log a failure to complete
    // the file.
    out.Close();
}
