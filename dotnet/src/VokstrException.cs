// Every status of the C library as the exception a .NET caller expects.
using System;

namespace Vokstr
{
    /// <summary>The C library's statuses (VOK_OK, VOK_ERR_*).</summary>
    public enum Status
    {
        Ok = 0,
        EmptyPattern = -1,
        NoMemory = -2,
        TooLong = -3,
        Argument = -4,
        RecordTooLong = -5,
    }

    /// <summary>A result the platform cannot address (Status.TooLong), or
    /// a status this binding does not know.</summary>
    public sealed class VokstrException : Exception
    {
        public Status Status { get; }

        public VokstrException(Status status, string message) : base(message)
        {
            Status = status;
        }
    }

    internal static class Check
    {
        // An empty pattern is the caller's ArgumentException, a refused
        // allocation an OutOfMemoryException; the others are
        // VokstrException with their status.
        internal static void Status(int status, string pattern = "pattern")
        {
            switch ((Status)status)
            {
                case Vokstr.Status.Ok:
                    return;
                case Vokstr.Status.EmptyPattern:
                    throw new ArgumentException("The pattern is empty.", pattern);
                case Vokstr.Status.NoMemory:
                    throw new OutOfMemoryException(
                        "vokstr: the result's allocation or the working heap refused.");
                case Vokstr.Status.TooLong:
                    throw new VokstrException(Vokstr.Status.TooLong,
                        "vokstr: the result is longer than the platform can address, " +
                        "or the pattern is longer than 1 GiB.");
                case Vokstr.Status.Argument:
                    throw new ArgumentException("vokstr refused an argument.");
                default:
                    throw new VokstrException((Status)status,
                        "vokstr: status " + status + ".");
            }
        }
    }

    /// <summary>A CSV record longer than the reader's limit; reading goes
    /// on after it, at the next line.</summary>
    public sealed class RecordTooLongException : FormatException
    {
        /// <summary>The record's physical line, from 1.</summary>
        public long Line { get; }

        /// <summary>The offset of its first byte in the whole input.</summary>
        public long Offset { get; }

        internal RecordTooLongException(long line, long offset)
            : base("A CSV record is longer than the reader's limit (line " + line +
                   ", byte offset " + offset + ").")
        {
            Line = line;
            Offset = offset;
        }
    }

    /// <summary>What a strict conversion stopped at.</summary>
    public enum BadKind
    {
        /// <summary>A byte that starts no character.</summary>
        Byte = 1,
        /// <summary>A lead and a trail byte that no table assigns.</summary>
        Unassigned = 2,
        /// <summary>A character cut by the end of the input.</summary>
        Truncated = 3,
        /// <summary>Encoding: bytes that are not UTF-8.</summary>
        Utf8 = 4,
        /// <summary>Encoding: a character CP932 does not hold.</summary>
        Unmapped = 5,
    }

    /// <summary>Input a strict conversion does not convert.</summary>
    public sealed class SjisConversionException : FormatException
    {
        /// <summary>The first byte that does not convert.</summary>
        public long Offset { get; }

        /// <summary>How many bytes it spans.</summary>
        public int Length { get; }

        public BadKind Kind { get; }

        internal SjisConversionException(long offset, int length, BadKind kind)
            : base("The input does not convert at byte " + offset + " (" + kind + ", " +
                   length + " bytes).")
        {
            Offset = offset;
            Length = length;
            Kind = kind;
        }
    }
}
