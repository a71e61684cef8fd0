#pragma once

/** The kind of a parameter: it chooses the unit of its text, the host parameter
    type it becomes and, for frequencies, how the kernel smooths it. */
namespace ParameterKind
{
constexpr int number = 0;
constexpr int integer = 1;
constexpr int onOff = 2;
constexpr int percent = 3;
constexpr int seconds = 4;
constexpr int time = 5;
constexpr int degrees = 6;
constexpr int rate = 7;
constexpr int frequency = 8;
constexpr int semitones = 9;
constexpr int decibel = 10;
/** An angle kind of the framework that no parameter of this product uses; the
    control editor shows it in degrees, the parameter text as a plain number. */
constexpr int angle = 11;
} // namespace ParameterKind

/** Bits of a parameter's flags. */
namespace ParameterFlags
{
/** Not smoothed: a new value applies at once and goes to the kernel's stepped hook. */
constexpr int stepped = 2;
/** Frequencies only: smooth in hertz instead of in notes. */
constexpr int linearFrequencyRamp = 4;
/** Rates only: show the rate in hertz instead of as a period. */
constexpr int rateInHertz = 16;
/** Preset files store the value as its text. */
constexpr int storedAsText = 32;
/** The kernel publishes the live value in plain units instead of normalised. */
constexpr int plainMonitorValue = 128;
/** The kernel's monitor flag for this parameter is set. */
constexpr int monitorFlag = 256;
} // namespace ParameterFlags
