#pragma once

/** The memory of one second-order section in transposed direct form II: two
    values, kept in double so that low cutoffs at high sample rates do not drown
    in rounding noise. The section re-reads its coefficients at every step;
    this memory is carried across unchanged, so a new coefficient set never
    clears or jumps the filter. */
struct BiquadState
{
    double z1 = 0.0;
    double z2 = 0.0;
};
