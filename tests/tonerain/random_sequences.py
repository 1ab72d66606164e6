#!/usr/bin/env python3
"""Prints the sequences of tests/tonerain/random_test.cpp, computed apart from the game's code:
MT19937 written out from its published definition, and Random::uniform_int's rule as its comment
states it. Run it after a change to the rule and compare with the test's table."""

N, M = 624, 397


class MT19937:
    def __init__(self, seed):
        self.state = [seed & 0xFFFFFFFF]
        for i in range(1, N):
            prev = self.state[-1]
            self.state.append((1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF)
        self.index = N

    def __call__(self):
        if self.index == N:
            for k in range(N):
                y = (self.state[k] & 0x80000000) | (self.state[(k + 1) % N] & 0x7FFFFFFF)
                self.state[k] = self.state[(k + M) % N] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)


def uniform_int(g, lo, hi):
    n = hi - lo + 1
    while True:
        m = g() * n
        if m % 2**32 >= 2**32 % n:
            return lo + m // 2**32


# The generator's own checks: the C++ standard's (the 10000th output of the default seed) and
# seed 1's first output.
g = MT19937(5489)
for _ in range(9999):
    g()
assert g() == 4123659995
assert MT19937(1)() == 1791095845

INT_MIN, INT_MAX = -2**31, 2**31 - 1
for seed, lo, hi, count in [(1, 50, 950, 8), (1, 0, 2, 10), (7, 40, 55, 8),
                            (3, INT_MIN, INT_MAX, 4), (5, 4, 4, 3), (2, -2**30, 2**30, 8)]:
    g = MT19937(seed)
    picks = [uniform_int(g, lo, hi) for _ in range(count)]
    print(f"seed {seed} in [{lo}, {hi}]: {picks}, then {uniform_int(g, INT_MIN, INT_MAX)}")
