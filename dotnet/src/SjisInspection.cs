// What a CP932 text holds (vok_inspection), field for field.
using System.Runtime.InteropServices;

namespace Vokstr
{
    [StructLayout(LayoutKind.Sequential)]
    public struct SjisInspection
    {
        /// <summary>Sjis.FirstInvalid's answer, or the length.</summary>
        public ulong FirstInvalid;
        /// <summary>Where strict decoding stops, or the length.</summary>
        public ulong FirstUndecodable;
        public ulong Ascii;
        /// <summary>Half-width kana, A1-DF.</summary>
        public ulong Kana;
        /// <summary>Pairs of JIS X 0208 (lead 81-84, 88-9F, E0-EA).</summary>
        public ulong JisX0208;
        /// <summary>NEC row 13, lead 87.</summary>
        public ulong NecRow13;
        /// <summary>NEC-selected IBM extensions, lead ED, EE.</summary>
        public ulong NecIbm;
        /// <summary>IBM extensions, lead FA-FC.</summary>
        public ulong Ibm;
        /// <summary>Lead F0-F9.</summary>
        public ulong UserDefined;
        /// <summary>80, A0, FD-FF: decoded, not characters.</summary>
        public ulong SingleExtra;
        /// <summary>Lead and trail bytes that no table assigns.</summary>
        public ulong Unassigned;
        /// <summary>Other bytes that start no character.</summary>
        public ulong Invalid;
        /// <summary>Characters whose code comes back different after
        /// decode and encode.</summary>
        public ulong RoundTripChanges;
        /// <summary>The first's offset, or the length.</summary>
        public ulong FirstRoundTripChange;
        /// <summary>Where a decoder of JIS X 0208 alone stops, or the length.</summary>
        public ulong StrictSjisReject;
    }
}
