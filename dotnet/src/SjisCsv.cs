// CSV records as Python's csv.reader reads them, over Shift_JIS bytes:
// the whole text at once, or a text fed in chunks to a reader that holds at
// most one record.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Vokstr
{
    public static unsafe partial class Sjis
    {
        /// <summary>Every CSV record of the text, each as its fields.
        /// separator: any bytes without a quote, CR or LF (empty: ","),
        /// found where characters start; unquote: fields as their content
        /// (quotes removed, "" as "), else as they stand; recordLimit: the
        /// longest record in bytes (0: 16 MiB).</summary>
        public static List<byte[][]> CsvRows(ReadOnlySpan<byte> text, ReadOnlySpan<byte> separator,
                                             bool unquote = true, bool fold = false,
                                             long recordLimit = 0)
        {
            var rows = new List<byte[][]>();
            IntPtr reader = SjisCsvReader.New(separator, unquote, fold, recordLimit);
            try
            {
                fixed (byte* t = &MemoryMarshal.GetReference(text))
                {
                    Check.Status(NativeMethods.vok_csv_feed(reader, t, Size(text.Length)));
                    Check.Status(NativeMethods.vok_csv_finish(reader));
                    byte[][] fields;
                    long line, offset;
                    while ((fields = SjisCsvReader.Read(reader, out line, out offset)) != null)
                        rows.Add(fields);
                }
            }
            finally
            {
                NativeMethods.vok_csv_free(reader);
            }
            return rows;
        }
    }

    /// <summary>A CSV reader over a text given in chunks: Feed a chunk,
    /// take its records with Next until it gives null, and Finish at the
    /// end (then Next gives the last ones).</summary>
    public sealed unsafe class SjisCsvReader : IDisposable
    {
        private IntPtr reader;
        // The chunk fed last, copied: the C library reads it in place
        // until the next Feed.
        private IntPtr block;
        private int blockRoom;
        private bool pending, finished;

        /// <summary>The line (from 1) of the record Next last gave or
        /// refused.</summary>
        public long Line { get; private set; }

        /// <summary>The offset of its first byte in the whole input.</summary>
        public long Offset { get; private set; }

        public SjisCsvReader(ReadOnlySpan<byte> separator, bool unquote = true, bool fold = false,
                             long recordLimit = 0)
        {
            reader = New(separator, unquote, fold, recordLimit);
        }

        ~SjisCsvReader()
        {
            Release();
        }

        /// <summary>The next chunk of the input; the records before it
        /// must all have been taken with Next.</summary>
        public void Feed(ReadOnlySpan<byte> chunk)
        {
            Usable();
            if (finished) throw new InvalidOperationException("The CSV reader has finished.");
            if (pending)
                throw new InvalidOperationException("Take the records fed so far with Next first.");
            if (chunk.Length > blockRoom)
            {
                Marshal.FreeHGlobal(block);
                block = IntPtr.Zero;
                blockRoom = 0;
                block = Marshal.AllocHGlobal(chunk.Length);
                blockRoom = chunk.Length;
            }
            chunk.CopyTo(new Span<byte>((void*)block, chunk.Length));
            Check.Status(NativeMethods.vok_csv_feed(reader, (byte*)block, Sjis.Size(chunk.Length)));
            pending = true;
        }

        /// <summary>The input has ended: the record held is complete.</summary>
        public void Finish()
        {
            Usable();
            if (finished) throw new InvalidOperationException("The CSV reader has finished.");
            Check.Status(NativeMethods.vok_csv_finish(reader));
            pending = finished = true;
        }

        /// <summary>The next complete record's fields, or null when the
        /// chunks fed hold no more. A record over the limit throws
        /// RecordTooLongException; the next call goes on after it.</summary>
        public byte[][] Next()
        {
            Usable();
            long line, offset;
            byte[][] fields;
            try
            {
                fields = Read(reader, out line, out offset);
            }
            catch (RecordTooLongException e)
            {
                Line = e.Line;
                Offset = e.Offset;
                throw;
            }
            Line = line;
            Offset = offset;
            pending = fields != null;
            return fields;
        }

        public void Dispose()
        {
            Release();
            GC.SuppressFinalize(this);
        }

        private void Release()
        {
            NativeMethods.vok_csv_free(reader);
            reader = IntPtr.Zero;
            Marshal.FreeHGlobal(block);
            block = IntPtr.Zero;
            blockRoom = 0;
        }

        private void Usable()
        {
            if (reader == IntPtr.Zero) throw new ObjectDisposedException(nameof(SjisCsvReader));
        }

        internal static IntPtr New(ReadOnlySpan<byte> separator, bool unquote, bool fold,
                                   long recordLimit)
        {
            if (recordLimit < 0) throw new ArgumentOutOfRangeException(nameof(recordLimit));
            if (separator.IsEmpty) throw new ArgumentException("The separator is empty.", "separator");
            IntPtr reader;
            fixed (byte* s = &MemoryMarshal.GetReference(separator))
            {
                int status = NativeMethods.vok_csv_new(s, Sjis.Size(separator.Length),
                    Sjis.Flags(fold) | (unquote ? NativeMethods.CsvUnquote : 0),
                    Sjis.Size(recordLimit), out reader);
                if (status == (int)Status.Argument)
                    throw new ArgumentException(
                        "A CSV separator may hold no quote, CR or LF.", "separator");
                Check.Status(status, "separator");
            }
            return reader;
        }

        // The next record of a reader and where it began, or null when the
        // blocks fed hold no more; a record over the limit throws.
        internal static byte[][] Read(IntPtr reader, out long line, out long offset)
        {
            NativeMethods.CsvRecord r;
            int got;
            ulong at, from;
            int status = NativeMethods.vok_csv_next(reader, out r, out got);
            NativeMethods.vok_csv_where(reader, out at, out from);
            line = (long)at;
            offset = (long)from;
            if (status == NativeMethods.RecordTooLong) throw new RecordTooLongException(line, offset);
            Check.Status(status);
            return got != 0 ? Fields(r) : null;
        }

        private static byte[][] Fields(NativeMethods.CsvRecord r)
        {
            var fields = new byte[(int)r.FieldCount][];
            for (int i = 0; i < fields.Length; ++i)
                fields[i] = new ReadOnlySpan<byte>(r.Fields[i].Data, (int)r.Fields[i].Len).ToArray();
            return fields;
        }
    }
}
