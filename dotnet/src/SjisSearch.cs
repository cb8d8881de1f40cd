// A search that goes on: the occurrences of a pattern in a text handed out
// in batches of any size, each continuing the same scan.
using System;
using System.Runtime.InteropServices;

namespace Vokstr
{
    public sealed unsafe class SjisSearch : IDisposable
    {
        private IntPtr search;
        private GCHandle textPin, patternPin;

        /// <summary>The occurrences of the pattern in the text from
        /// startIndex on. The text is pinned, not copied, until Dispose:
        /// change it meanwhile and the answers are undefined.</summary>
        public SjisSearch(byte[] text, ReadOnlySpan<byte> pattern, long startIndex = 0,
                          bool fold = false)
        {
            if (text == null) throw new ArgumentNullException(nameof(text));
            if (startIndex < 0) throw new ArgumentOutOfRangeException(nameof(startIndex));
            var type = GCHandleType.Pinned;
            textPin = GCHandle.Alloc(text, type);
            patternPin = GCHandle.Alloc(pattern.ToArray(), type);
            int status = NativeMethods.vok_search_new(
                (byte*)textPin.AddrOfPinnedObject(), Sjis.Size(text.Length),
                (byte*)patternPin.AddrOfPinnedObject(), Sjis.Size(pattern.Length),
                Sjis.Flags(fold), Sjis.Size(Math.Min(startIndex, text.Length)), out search);
            if (status != 0)
            {
                Unpin();
                Check.Status(status);
            }
        }

        /// <summary>Writes the next occurrences into offsets and says how
        /// many: fewer than offsets.Length means there are no more.</summary>
        public int Next(Span<long> offsets)
        {
            if (search == IntPtr.Zero) throw new ObjectDisposedException(nameof(SjisSearch));
            UIntPtr written;
            fixed (long* at = &MemoryMarshal.GetReference(offsets))
                Check.Status(NativeMethods.vok_search_next(search, at,
                    Sjis.Size(offsets.Length), out written));
            return (int)written;
        }

        /// <summary>The next occurrences, at most `most` of them.</summary>
        public long[] Next(int most)
        {
            var batch = new long[most];
            return batch.AsSpan(0, Next(batch)).ToArray();
        }

        public void Dispose()
        {
            NativeMethods.vok_search_free(search);
            search = IntPtr.Zero;
            Unpin();
        }

        private void Unpin()
        {
            if (textPin.IsAllocated) textPin.Free();
            if (patternPin.IsAllocated) patternPin.Free();
        }
    }
}
