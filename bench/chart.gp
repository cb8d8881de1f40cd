# Draws the suite's chart from the chart-*.dat files that bench/report.py
# writes. Usage: gnuplot -e "dir='build/bench/results'" bench/chart.gp
if (!exists("dir")) dir = "build/bench/results"
size = system("cat " . dir . "/chart-title.txt")

set terminal pngcairo size 1800,1900 font "DejaVu Sans,11" noenhanced
set output dir . "/chart.png"
set datafile missing "-"
set datafile separator "\t"
set multiplot layout 3,1 title "vokstr against peers: each job as a fraction of memcpy of the same bytes (log scale; 1 = the copy limit)" font ",15"

set style data histograms
set style histogram clustered gap 1
set style fill solid 0.9 border -1
set boxwidth 0.9
set logscale y
set grid ytics
set ylabel "fraction of memcpy"
set key top left horizontal font ",10" width -2
set xtics rotate by -25 font ",10"
set yrange [0.0001:3]

# The library in a strong colour, blind peers in greys and blues, correct
# peers in greens.
c1 = "#d62728"; c2 = "#7f7f7f"; c3 = "#bcbcbc"; c4 = "#2ca02c"
c5 = "#1f77b4"; c6 = "#98df8a"
plots = "skip 1 using 2:xtic(1) title 'vok' lc rgb c1, '' skip 1 using 3 title 'memchr' lc rgb c2, '' skip 1 using 4 title 'string_view' lc rgb c3, '' skip 1 using 5 title 'icu' lc rgb c4, '' skip 1 using 6 title 'py-bytes' lc rgb c5, '' skip 1 using 7 title 'py-str' lc rgb c6"

set title "Real Japanese text (manpages-ja, CP932), " . size . ": CountFields\n* = blind peers miscount: the separator byte also occurs as a trail byte"
eval "plot dir.'/chart-real-count.dat' " . plots

set title "Real Japanese text, " . size . ": ReplaceAll (separator -> '##')"
eval "plot dir.'/chart-real-replaceall.dat' " . plots

set title "Synthetic worst cases, " . size . ": CountFields"
eval "plot dir.'/chart-synthetic-count.dat' " . plots

unset multiplot
