#pragma once

/** Container kinds the builder knows for this product; other codes yield no control. */
namespace ContainerKind
{
constexpr int none = -1;
constexpr int slider = 0;
constexpr int knob = 2;
constexpr int onOff = 4;
constexpr int filterXYPad = 9;
constexpr int radio = 11;
constexpr int peakMeter = 12;
} // namespace ContainerKind
