#pragma once

/** Tempo and transport of the host for the current block, copied by the
    processor from the host's play head before each block (audio thread). When
    the host reports nothing the previous values stay, 120 bpm in 4/4 at first. */
struct TransportInfo
{
    double bpm = 120.0;
    double timeSignatureNumerator = 4.0;
    int timeSignatureDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    double timeInSamples = 0.0;
    double ppqLoopStart = 0.0;
    double ppqLoopEnd = 0.0;
};
