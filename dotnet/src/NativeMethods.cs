// The C library's functions (include/vokstr.h), as they are exported.
using System;
using System.Runtime.InteropServices;

namespace Vokstr
{
    internal static unsafe class NativeMethods
    {
        // libvokstr-1.dll on Windows (not vokstr.dll, which is the IDE's
        // plug-in); libvokstr-1.so in the package's linux-x64 folder, and
        // libvokstr.so.1 under mono through Vokstr.dll.config.
        internal const string Library = "libvokstr-1";

        internal const uint FoldAscii = 1;

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate IntPtr AllocFn(IntPtr context, UIntPtr size);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_count(byte* text, UIntPtr textLen,
            byte* pattern, UIntPtr patternLen, uint flags, out ulong count);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_find(byte* text, UIntPtr textLen,
            byte* pattern, UIntPtr patternLen, uint flags, UIntPtr from,
            out UIntPtr at);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_find_all(byte* text, UIntPtr textLen,
            byte* pattern, UIntPtr patternLen, uint flags, UIntPtr from,
            long* offsets, UIntPtr capacity, out UIntPtr written);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_search_new(byte* text, UIntPtr textLen,
            byte* pattern, UIntPtr patternLen, uint flags, UIntPtr from,
            out IntPtr search);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_search_next(IntPtr search,
            long* offsets, UIntPtr capacity, out UIntPtr written);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void vok_search_free(IntPtr search);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_replace(byte* text, UIntPtr textLen,
            byte* oldValue, UIntPtr oldLen, byte* newValue, UIntPtr newLen,
            uint flags, ulong most, AllocFn alloc, IntPtr context,
            out IntPtr result, out UIntPtr resultLen, out ulong replaced);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_validate(byte* text, UIntPtr textLen,
            out UIntPtr firstInvalid);

        // vok_decoder and vok_encoder: 16 bytes, the library's alone.
        [StructLayout(LayoutKind.Sequential)]
        internal struct ConverterState
        {
            internal ulong Consumed;
            internal uint Flags;
            internal uint Held;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Progress
        {
            internal UIntPtr Read;
            internal UIntPtr Written;
            internal ulong BadAt;
            internal uint BadLen;
            internal uint BadKind;
        }

        internal const int Invalid = 2;

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_decoder_init(out ConverterState state, uint flags);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_encoder_init(out ConverterState state, uint flags);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_decode(ref ConverterState state, byte* input,
            UIntPtr inputLen, int last, byte* output, UIntPtr outputCap, out Progress progress);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_encode(ref ConverterState state, byte* input,
            UIntPtr inputLen, int last, byte* output, UIntPtr outputCap, out Progress progress);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_inspect(byte* text, UIntPtr textLen,
            out SjisInspection report);

        internal const uint CsvUnquote = 2;
        internal const int RecordTooLong = -5;

        [StructLayout(LayoutKind.Sequential)]
        internal struct CsvField
        {
            internal byte* Data;
            internal UIntPtr Len;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct CsvRecord
        {
            internal CsvField* Fields;
            internal UIntPtr FieldCount;
            internal ulong Line;
            internal ulong Offset;
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_csv_new(byte* separator, UIntPtr separatorLen,
            uint flags, UIntPtr recordLimit, out IntPtr reader);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_csv_feed(IntPtr reader, byte* block, UIntPtr blockLen);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_csv_finish(IntPtr reader);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_csv_next(IntPtr reader, out CsvRecord record, out int got);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern int vok_csv_where(IntPtr reader, out ulong line, out ulong offset);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern void vok_csv_free(IntPtr reader);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr vok_version();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        internal static extern IntPtr vok_kernel();
    }
}
