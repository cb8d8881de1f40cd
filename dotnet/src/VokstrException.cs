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
}
