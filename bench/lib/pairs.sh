# Sourced by the pair scripts: the summary of numbers measured in alternating pairs.

# The median of the numbers given, one an argument.
median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# "median M, 95 % interval [A, B]": the interval of the median from the order statistics, which
# needs no assumption about the noise (sorted values k and n+1-k, with the largest k whose
# coverage 1 - 2 P(Binomial(n, 1/2) < k) is still 95 % or more; with fewer than 6 pairs none
# reaches it, and the whole range is given with its coverage).
median_interval() {
    printf '%s\n' "$@" | sort -g | awk '
        { v[NR] = $1 }
        END {
            n = NR
            m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            pk = 0.5 ^ n; below = pk; k = 1  # below: P(B < k); pk: P(B = k - 1), then P(B = k)
            while (k + 1 <= (n + 1) / 2) {
                pk = pk * (n - k + 1) / k
                if (1 - 2 * (below + pk) < 0.95) break
                below += pk; k++
            }
            printf "median %.3f, 95 %% interval [%.3f, %.3f] (coverage %.1f %%)", m, v[k], v[n + 1 - k], 100 * (1 - 2 * below)
        }'
}
