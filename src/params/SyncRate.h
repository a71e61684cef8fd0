#pragma once

/** A musical length in bars: numerator / denominator (4/1 is four bars, 1/16 a sixteenth). */
struct SyncRate
{
    int numerator = 1;
    int denominator = 1;

    double lengthInBars() const noexcept { return static_cast<double> (numerator) / denominator; }
};
