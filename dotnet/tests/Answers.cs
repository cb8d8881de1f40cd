// The binding's answers to the bindings' table of cases (on stdin), in the
// form of tests/bindings/answers.c, which prints the C library's: every
// answer goes through the binding's public surface, and a refusal prints
// the status its exception stands for.
using System;
using System.Linq;
using Vokstr;

static class Answers
{
    static byte[] Unhex(string word) =>
        word == "-" ? new byte[0]
                    : Enumerable.Range(0, word.Length / 2)
                          .Select(i => Convert.ToByte(word.Substring(2 * i, 2), 16)).ToArray();

    static string Hex(byte[] bytes) =>
        bytes.Length == 0 ? "-" : string.Concat(bytes.Select(b => b.ToString("X2")));

    static string List(long[] offsets) =>
        offsets.Length == 0 ? "-" : string.Join(",", offsets);

    // The status each exception stands for, as the C library numbers them.
    static string Answer(Func<string> call)
    {
        try
        {
            return call();
        }
        catch (ArgumentException e) when (e.ParamName == "separator" &&
                                          e.Message.StartsWith("A CSV separator may hold"))
        {
            return "error -4";
        }
        catch (ArgumentException e) when (e.ParamName == "pattern" || e.ParamName == "oldValue" ||
                                          e.ParamName == "separator")
        {
            return "error -1";
        }
        catch (OutOfMemoryException)
        {
            return "error -2";
        }
        catch (VokstrException e)
        {
            return "error " + (int)e.Status;
        }
    }

    static string Converted(Func<byte[]> call)
    {
        try
        {
            return Hex(call());
        }
        catch (SjisConversionException e)
        {
            return "invalid " + e.Offset + " " + e.Length + " " + (int)e.Kind;
        }
    }

    // CSV records as answers.c prints them, read in chunks of `chunk`
    // bytes: LINE:OFFSET=HEX,... each, or !LINE:OFFSET for one over the
    // limit; Sjis.CsvRows must give the same fields.
    static string Csv(byte[] text, byte[] sep, bool unquote, bool fold, long limit, int chunk)
    {
        var shown = new System.Collections.Generic.List<string>();
        var fields = new System.Collections.Generic.List<string>();
        using (var reader = new SjisCsvReader(sep, unquote, fold, limit))
        {
            for (int at = 0; at < text.Length + chunk; at += chunk)
            {
                if (at < text.Length)
                    reader.Feed(new ReadOnlySpan<byte>(text, at, Math.Min(chunk, text.Length - at)));
                else
                    reader.Finish();
                for (;;)
                {
                    try
                    {
                        byte[][] record = reader.Next();
                        if (record == null) break;
                        string joined = string.Join(",", record.Select(Hex));
                        shown.Add(reader.Line + ":" + reader.Offset + "=" + joined);
                        fields.Add(joined);
                    }
                    catch (RecordTooLongException e)
                    {
                        shown.Add("!" + e.Line + ":" + e.Offset);
                    }
                }
            }
        }
        if (limit == 0)
        {
            var rows = Sjis.CsvRows(text, sep, unquote, fold).Select(r => string.Join(",", r.Select(Hex)));
            if (!rows.SequenceEqual(fields)) return "CsvRows gives other fields";
        }
        return shown.Count == 0 ? "-" : string.Join(";", shown);
    }

    static void Main()
    {
        string line;
        int number = 0;
        while ((line = Console.ReadLine()) != null)
        {
            ++number;
            if (line.Length == 0 || line[0] == '#' || char.IsWhiteSpace(line[0])) continue;
            string[] f = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            byte[] text = Unhex(f[0]), pattern = Unhex(f[1]), replacement = Unhex(f[2]);
            bool fold = f[3] == "fold";
            string n = number.ToString();

            Console.WriteLine(n + " count " + Answer(() => Sjis.Count(text, pattern, fold).ToString()));
            for (int from = 0; from < 2; ++from)
                Console.WriteLine(n + " find " + from + " " + Answer(() =>
                {
                    long at = Sjis.IndexOf(text, pattern, from, fold);
                    return (at < 0 ? text.Length : at).ToString();
                }));
            Console.WriteLine(n + " all " + Answer(() => List(Sjis.IndexesOf(text, pattern, 0, fold))));
            Console.WriteLine(n + " split " + Answer(() =>
                string.Join(",", Sjis.Split(text, pattern, fold).Select(Hex))));
            Console.WriteLine(n + " search " + Answer(() =>
            {
                using (var search = new SjisSearch(text, pattern, 1, fold))
                {
                    var all = new System.Collections.Generic.List<long>();
                    long[] batch;
                    do
                    {
                        batch = search.Next(2);
                        all.AddRange(batch);
                    } while (batch.Length == 2);
                    return List(all.ToArray());
                }
            }));
            foreach (long most in new long[] { -1, 1 })
                Console.WriteLine(n + (most == 1 ? " replace1 " : " replace ") + Answer(() =>
                {
                    long replaced;
                    byte[] result = Sjis.Replace(text, pattern, replacement, out replaced, fold, most);
                    return Hex(result) + " " + replaced;
                }));
            long invalid = Sjis.FirstInvalid(text);
            Console.WriteLine(n + " validate " + (invalid < 0 ? text.Length : invalid));
            Console.WriteLine(n + " decode " + Converted(() => Sjis.ToUtf8(text)));
            Console.WriteLine(n + " decode_replace " + Converted(() => Sjis.ToUtf8(text, true)));
            Console.WriteLine(n + " encode " + Converted(() => Sjis.FromUtf8(text)));
            Console.WriteLine(n + " encode_replace " + Converted(() => Sjis.FromUtf8(text, true)));
            SjisInspection r = Sjis.Inspect(text);
            Console.WriteLine(n + " inspect " + string.Join(" ", new[] {
                r.FirstInvalid, r.FirstUndecodable, r.Ascii, r.Kana, r.JisX0208, r.NecRow13,
                r.NecIbm, r.Ibm, r.UserDefined, r.SingleExtra, r.Unassigned, r.Invalid,
                r.RoundTripChanges }));
            Console.WriteLine(n + " csv " + Answer(() => Csv(text, pattern, true, fold, 0, 1)));
            Console.WriteLine(n + " csv_raw " + Answer(() => Csv(text, pattern, false, fold, 0, 3)));
            Console.WriteLine(n + " csv_limit " + Answer(() => Csv(text, pattern, true, fold, 4, 2)));
        }
        // More offsets than one batch of IndexesOf holds.
        byte[] many = Enumerable.Range(0, 20000).Select(i => (byte)(i % 2 == 0 ? 'a' : '\\')).ToArray();
        long[] manyAt = Sjis.IndexesOf(many, new[] { (byte)'\\' });
        Console.WriteLine("many " + manyAt.Length + " " + manyAt[manyAt.Length - 1] + " " +
                          Sjis.Split(many, new[] { (byte)'\\' }).Length);
    }
}
