#pragma once
// The program's failures. Every error carries the message the user should read.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message)
        : FMessage(message), FUtf8(message.toStdString())
    {
    }
    const QString &message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// A statement or connection of one of the databases failed.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A text could not be turned into a number or another type.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A value lies outside the range of the type that must hold it.
class ERangeError : public Exception
{
public:
    using Exception::Exception;
};

// An internal expectation did not hold; the message names the place.
class EAssertionFailed : public Exception
{
public:
    using Exception::Exception;
    // The message in the form "<text> (<file>, line <n>)".
    static EAssertionFailed at(const QString &text, const char *file, int line)
    {
        return EAssertionFailed(QStringLiteral("%1 (%2, line %3)").arg(text, QString::fromUtf8(file)).arg(line));
    }
};

// A file could not be written or read.
class EFileError : public Exception
{
public:
    using Exception::Exception;
};
