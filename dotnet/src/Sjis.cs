// Shift_JIS (CP932) text searched, counted, cut and replaced as bytes,
// never decoded: an occurrence counts only where a character starts, so
// "\" never matches the second byte of 表 (95 5C) or ソ (83 5C).
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Vokstr
{
    public static unsafe partial class Sjis
    {
        /// <summary>The C library's version, "MAJOR.MINOR.PATCH".</summary>
        public static string Version => Marshal.PtrToStringAnsi(NativeMethods.vok_version());

        /// <summary>The search kernel in use: scalar, sse2, avx2, avx512 or neon.</summary>
        public static string Kernel => Marshal.PtrToStringAnsi(NativeMethods.vok_kernel());

        /// <summary>The number of occurrences of the pattern (a text has
        /// Count + 1 fields). fold: ASCII letters in either case.</summary>
        public static long Count(ReadOnlySpan<byte> text, ReadOnlySpan<byte> pattern,
                                 bool fold = false)
        {
            ulong count;
            fixed (byte* t = &MemoryMarshal.GetReference(text))
            fixed (byte* p = &MemoryMarshal.GetReference(pattern))
                Check.Status(NativeMethods.vok_count(t, Size(text.Length), p,
                    Size(pattern.Length), Flags(fold), out count));
            return (long)count;
        }

        /// <summary>The offset of the first occurrence at or after
        /// startIndex, or -1 when there is none. The occurrences are those
        /// of the whole text: startIndex only says where the answer may
        /// start.</summary>
        public static long IndexOf(ReadOnlySpan<byte> text, ReadOnlySpan<byte> pattern,
                                   long startIndex = 0, bool fold = false)
        {
            if (startIndex < 0) throw new ArgumentOutOfRangeException(nameof(startIndex));
            UIntPtr at;
            fixed (byte* t = &MemoryMarshal.GetReference(text))
            fixed (byte* p = &MemoryMarshal.GetReference(pattern))
                Check.Status(NativeMethods.vok_find(t, Size(text.Length), p,
                    Size(pattern.Length), Flags(fold),
                    Size(Math.Min(startIndex, text.Length)), out at));
            long found = (long)at.ToUInt64();
            return found == text.Length ? -1 : found;
        }

        /// <summary>The offsets of every occurrence at or after
        /// startIndex, in order, in one scan of the text.</summary>
        public static long[] IndexesOf(ReadOnlySpan<byte> text, ReadOnlySpan<byte> pattern,
                                       long startIndex = 0, bool fold = false)
        {
            if (startIndex < 0) throw new ArgumentOutOfRangeException(nameof(startIndex));
            var all = new List<long>();
            var batch = new long[4096];
            fixed (byte* t = &MemoryMarshal.GetReference(text))
            fixed (byte* p = &MemoryMarshal.GetReference(pattern))
            fixed (long* offsets = batch)
            {
                IntPtr search;
                Check.Status(NativeMethods.vok_search_new(t, Size(text.Length), p,
                    Size(pattern.Length), Flags(fold),
                    Size(Math.Min(startIndex, text.Length)), out search));
                try
                {
                    UIntPtr written;
                    do
                    {
                        Check.Status(NativeMethods.vok_search_next(search, offsets,
                            Size(batch.Length), out written));
                        for (int i = 0; i < (int)written; ++i) all.Add(batch[i]);
                    } while ((int)written == batch.Length);
                }
                finally
                {
                    NativeMethods.vok_search_free(search);
                }
            }
            return all.ToArray();
        }

        /// <summary>The fields of the text cut at every occurrence of the
        /// separator: Count + 1 of them, each a copy.</summary>
        public static byte[][] Split(ReadOnlySpan<byte> text, ReadOnlySpan<byte> separator,
                                     bool fold = false)
        {
            long[] at = IndexesOf(text, separator, 0, fold);
            var fields = new byte[at.Length + 1][];
            int start = 0;
            for (int i = 0; i <= at.Length; ++i)
            {
                int end = i < at.Length ? (int)at[i] : text.Length;
                fields[i] = text.Slice(start, end - start).ToArray();
                start = end + separator.Length;
            }
            return fields;
        }

        /// <summary>The text with its first `most` occurrences of oldValue
        /// (all of them for -1) replaced by newValue, as a new array.</summary>
        public static byte[] Replace(ReadOnlySpan<byte> text, ReadOnlySpan<byte> oldValue,
                                     ReadOnlySpan<byte> newValue, bool fold = false,
                                     long most = -1)
        {
            long replaced;
            return Replace(text, oldValue, newValue, out replaced, fold, most);
        }

        /// <summary>Replace, saying how many occurrences it replaced.</summary>
        public static byte[] Replace(ReadOnlySpan<byte> text, ReadOnlySpan<byte> oldValue,
                                     ReadOnlySpan<byte> newValue, out long replaced,
                                     bool fold = false, long most = -1)
        {
            if (most < -1) throw new ArgumentOutOfRangeException(nameof(most));
            var block = new ResultBlock();
            GCHandle self = GCHandle.Alloc(block);
            try
            {
                IntPtr result;
                UIntPtr length;
                ulong count;
                fixed (byte* t = &MemoryMarshal.GetReference(text))
                fixed (byte* o = &MemoryMarshal.GetReference(oldValue))
                fixed (byte* n = &MemoryMarshal.GetReference(newValue))
                    Check.Status(NativeMethods.vok_replace(t, Size(text.Length), o,
                        Size(oldValue.Length), n, Size(newValue.Length), Flags(fold),
                        most == -1 ? ulong.MaxValue : (ulong)most, Allocate,
                        GCHandle.ToIntPtr(self), out result, out length, out count),
                        nameof(oldValue));
                replaced = (long)count;
                // Nothing replaced: the text itself is the answer.
                return result == IntPtr.Zero ? text.ToArray() : block.Bytes;
            }
            finally
            {
                if (block.Pin.IsAllocated) block.Pin.Free();
                self.Free();
            }
        }

        /// <summary>The offset of the first byte that starts no Shift_JIS
        /// character, or -1 when every byte belongs to one.</summary>
        public static long FirstInvalid(ReadOnlySpan<byte> text)
        {
            UIntPtr at;
            fixed (byte* t = &MemoryMarshal.GetReference(text))
                Check.Status(NativeMethods.vok_validate(t, Size(text.Length), out at));
            long first = (long)at.ToUInt64();
            return first == text.Length ? -1 : first;
        }

        /// <summary>Whether every byte belongs to a Shift_JIS character.</summary>
        public static bool IsValid(ReadOnlySpan<byte> text) => FirstInvalid(text) < 0;

        /// <summary>CP932 bytes as UTF-8 bytes. replace: U+FFFD for what
        /// does not decode, in place of a SjisConversionException.</summary>
        public static byte[] ToUtf8(ReadOnlySpan<byte> text, bool replace = false) =>
            Convert(text, false, replace);

        /// <summary>CP932 bytes as a string.</summary>
        public static string Decode(ReadOnlySpan<byte> text, bool replace = false) =>
            System.Text.Encoding.UTF8.GetString(ToUtf8(text, replace));

        /// <summary>UTF-8 bytes as CP932 bytes. replace: '?' for what does
        /// not encode, in place of a SjisConversionException.</summary>
        public static byte[] FromUtf8(ReadOnlySpan<byte> text, bool replace = false) =>
            Convert(text, true, replace);

        /// <summary>A string as CP932 bytes (a lone surrogate is U+FFFD,
        /// which CP932 does not hold).</summary>
        public static byte[] Encode(string text, bool replace = false)
        {
            if (text == null) throw new ArgumentNullException(nameof(text));
            return FromUtf8(System.Text.Encoding.UTF8.GetBytes(text), replace);
        }

        /// <summary>What a CP932 text holds.</summary>
        public static SjisInspection Inspect(ReadOnlySpan<byte> text)
        {
            SjisInspection report;
            fixed (byte* t = &MemoryMarshal.GetReference(text))
                Check.Status(NativeMethods.vok_inspect(t, Size(text.Length), out report));
            return report;
        }

        // The whole text in one call, into space that always takes it.
        private static byte[] Convert(ReadOnlySpan<byte> text, bool encode, bool replace)
        {
            long cap = encode ? text.Length + 4L : 3L * (text.Length + 1L);
            if (cap > int.MaxValue) throw new OutOfMemoryException("vokstr: the result may not fit an array.");
            var output = new byte[cap];
            NativeMethods.ConverterState state;
            NativeMethods.Progress progress;
            uint flags = replace ? 1u : 0u;
            int status;
            fixed (byte* t = &MemoryMarshal.GetReference(text))
            fixed (byte* o = output)
            {
                if (encode)
                {
                    Check.Status(NativeMethods.vok_encoder_init(out state, flags));
                    status = NativeMethods.vok_encode(ref state, t, Size(text.Length), 1, o,
                        Size(cap), out progress);
                }
                else
                {
                    Check.Status(NativeMethods.vok_decoder_init(out state, flags));
                    status = NativeMethods.vok_decode(ref state, t, Size(text.Length), 1, o,
                        Size(cap), out progress);
                }
            }
            if (status == NativeMethods.Invalid)
                throw new SjisConversionException((long)progress.BadAt, (int)progress.BadLen,
                    (BadKind)progress.BadKind);
            Check.Status(status);
            Array.Resize(ref output, (int)progress.Written.ToUInt64());
            return output;
        }

        internal static uint Flags(bool fold) => fold ? NativeMethods.FoldAscii : 0;

        internal static UIntPtr Size(long n) => new UIntPtr((ulong)n);

        // vok_replace's one request, for the result's exact size: a managed
        // array, pinned until Replace has it, so that nothing is copied
        // twice and nothing is left to release by hand.
        private sealed class ResultBlock
        {
            internal byte[] Bytes;
            internal GCHandle Pin;
        }

        private static readonly NativeMethods.AllocFn Allocate = AllocateResult;

        private static IntPtr AllocateResult(IntPtr context, UIntPtr size)
        {
            // No exception may cross the C library: a refusal is its status.
            try
            {
                if (size.ToUInt64() > int.MaxValue) return IntPtr.Zero;
                var block = (ResultBlock)GCHandle.FromIntPtr(context).Target;
                block.Bytes = new byte[(int)size.ToUInt64()];
                block.Pin = GCHandle.Alloc(block.Bytes, GCHandleType.Pinned);
                IntPtr at = block.Pin.AddrOfPinnedObject();
                // An empty result is written nowhere, but null is a refusal.
                return at == IntPtr.Zero ? new IntPtr(1) : at;
            }
            catch (OutOfMemoryException)
            {
                return IntPtr.Zero;
            }
        }
    }
}
