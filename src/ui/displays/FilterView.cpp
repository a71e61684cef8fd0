/*
 * Draws a filter's response curves over a live spectrum and caches the curves between paints.
 * refresh() is the driver: it polls the monitored values, feeds the analyser through
 * followSpectrum() and asks for a repaint only when something moved. An empty responsePath tells
 * paint() to rebuild the curves, so whatever changes them must go through clearPaths(). Reading
 * the tap is a paired attach and detach, tracked by readingSpectrum.
 */
#include "ui/displays/FilterView.h"

#include "dsp/BiquadCoefficients.h"
#include "params/NoteConversion.h"
#include "processor/AnalyserTap.h"
#include "ui/displays/MonitorValues.h"
#include "ui/theme/Palette.h"
#include "ui/theme/SharedTypeface.h"
#include "ui/theme/UIMetrics.h"

#include <cmath>
#include <complex>
#include <cstdio>

FilterView::FilterView()
{
    keepOnRelease = true;
    valueLabel.setJustificationType (juce::Justification::centredLeft);
    // The label spans the pad's whole width, so it must let clicks through or it would block drags
    // beneath it.
    valueLabel.setInterceptsMouseClicks (false, false);
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (valueLabel);

    spectrumSwitch.onClick = [this]
    {
        if (onAnalyserSwitched)
            onAnalyserSwitched (spectrumSwitch.getToggleState());
        // Followed at once, so switching off detaches from the tap now instead of at the next
        // refresh().
        followSpectrum();
        repaint();
    };
    addAndMakeVisible (spectrumSwitch);

    highQualitySwitch.onClick = [this]
    {
        if (onHighQualitySwitched)
            onHighQualitySwitched (highQualitySwitch.getToggleState());
    };
    addAndMakeVisible (highQualitySwitch);
}

void FilterView::setHighQualityShown (bool on)
{
    if (highQualitySwitch.getToggleState() != on)
        highQualitySwitch.setToggleState (on, juce::dontSendNotification);
}

FilterView::~FilterView()
{
    // Detaches from the tap if still attached, so no reader stays registered for a view that is
    // gone.
    stopReadingSpectrum();
}

juce::Colour FilterView::inputSpectrumColour()
{
    return juce::Colour (Palette::lightText).withAlpha ((juce::uint8) 40);
}

juce::Colour FilterView::outputSpectrumColour()
{
    return juce::Colour (Palette::lightText).withAlpha ((juce::uint8) 90);
}

void FilterView::setSpectrumShown (bool shouldShow)
{
    // Without a notification onClick doesn't run, so the steps it would take for the spectrum
    // follow here.
    spectrumSwitch.setToggleState (shouldShow, juce::dontSendNotification);
    followSpectrum();
    repaint();
}

bool FilterView::followSpectrum()
{
    // Looked up on first use and retried while null; a processor without a tap simply leaves the
    // spectrum off.
    if (analyserTap == nullptr && valueTreeState != nullptr)
        analyserTap = MonitorValues::findAnalyserTap (valueTreeState->processor);

    // Hidden, closed or switched off: the audio thread copies nothing and the
    // timer analyses nothing.
    if (analyserTap == nullptr || !isSpectrumShown() || getWidth() <= 0 || !isShowing())
    {
        // Read before stopping, which resets the analyser. True asks for one last repaint to erase
        // the spectrum still on screen.
        const bool wasDrawn = readingSpectrum && analyser.hasSignal();
        stopReadingSpectrum();
        return wasDrawn;
    }

    if (!readingSpectrum)
    {
        // The reset makes the next update() configure itself afresh and discard what the tap held
        // from before.
        analyser.reset();
        analyserTap->attachReader();
        readingSpectrum = true;
    }

    // setAxis() clears the levels, so it runs only when the width differs.
    if (analyser.getWidth() != getWidth())
        analyser.setAxis (getWidth(), minFrequency, (float) octaves);

    return analyser.update (*analyserTap, juce::Time::getMillisecondCounterHiRes() / 1000.0);
}

void FilterView::stopReadingSpectrum()
{
    // The flag keeps attach and detach balanced: a second call in a row detaches nothing.
    if (readingSpectrum && analyserTap != nullptr)
        analyserTap->detachReader();
    readingSpectrum = false;
    analyser.reset();
}

float FilterView::hertzFromNote (float note)
{
    if (note <= OrvaleDSP::kNoteOfSilence)
        return 0.0f;
    // Note 69, for example, gives 8.175799 * exp(3.9856), about 440 Hz.
    return OrvaleDSP::kNoteZeroHz * std::exp (OrvaleDSP::kLogPerNote * juce::jmin (note, 1499.0f));
}

void FilterView::setFromNormalised (float position, juce::RangedAudioParameter* parameter, const RangeInfo& range)
{
    if (parameter != nullptr && parameter == xParameter)
    {
        // Equal distances on the pad are equal musical intervals.
        const float low = OrvaleDSP::noteFromFrequency (range.min);
        const float high = OrvaleDSP::noteFromFrequency (range.max);
        // Interpolates between notes, not hertz: with a range of 20 to 20000 Hz, position 0.5
        // gives about 632 Hz, not 10010.
        setPlainValue (parameter, hertzFromNote (low + (high - low) * position));
        return;
    }

    XYControlView::setFromNormalised (position, parameter, range);
}

void FilterView::clearPaths()
{
    responsePath.clear();
    modulatedPath.clear();
}

void FilterView::refresh()
{
    const auto follow = [this] (const std::atomic<float>* monitor, float& last)
    {
        if (monitor == nullptr)
            return;
        const float value = monitor->load (std::memory_order_relaxed);
        if (value != last)
        {
            dirty = true;
            clearPaths();
            last = value;
        }
    };

    // The values remembered here are the ones paint() draws the modulated curve from.
    follow (xMonitor, lastXMonitor);
    follow (yMonitor, lastYMonitor);

    if (spectrumSwitch.colour != colour)
    {
        spectrumSwitch.colour = colour;
        spectrumSwitch.repaint();
        highQualitySwitch.colour = colour;
        highQualitySwitch.repaint();
    }

    // A new spectrum only repaints: the curves stay cached.
    const bool spectrumChanged = followSpectrum();

    // Reading and clearing the flag in one step keeps a change that arrives in between from being
    // lost.
    if (dirty.exchange (false))
    {
        clearPaths();
        repaint();
    }
    else if (spectrumChanged)
    {
        repaint();
    }
}

juce::Path FilterView::createSpectrumPath (const std::vector<float>& levels) const
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float span = FrequencyAnalyser::topDecibels - FrequencyAnalyser::bottomDecibels;

    juce::Path p;
    p.startNewSubPath (0.0f, h);
    float y = h;
    for (size_t x = 0; x < levels.size(); ++x)
    {
        // On a pad 200 pixels high, -45 dB lands at y = 100; the resting level of -100 dB would
        // land at 222 and is held at the bottom edge.
        y = juce::jlimit (0.0f, h, h * (FrequencyAnalyser::topDecibels - levels[x]) / span);
        p.lineTo ((float) x, y);
    }
    // The last column is at width - 1, so its level is carried on to the right edge.
    p.lineTo (w, y);
    p.lineTo (w, h);
    p.closeSubPath();
    return p;
}

void FilterView::paintSpectrum (juce::Graphics& g) const
{
    g.setColour (inputSpectrumColour());
    g.fillPath (createSpectrumPath (analyser.getInputLevels()));
    g.setColour (outputSpectrumColour());
    g.fillPath (createSpectrumPath (analyser.getOutputLevels()));
}

juce::Path FilterView::createResponsePath (float frequency, float resonanceDb) const
{
    const int width = getWidth();
    const float w = (float) width;
    const float h = (float) getHeight();
    const int type = displayedType.load();
    const int count = displayedFilterCount.load();

    BiquadCoefficients c; // designed at 44100 Hz, whatever the host runs at
    // The cutoff is held within the drawn axis, so the 0 Hz that hertzFromNote() returns for
    // silence is drawn as minFrequency.
    c.computeCoefficients ((float) juce::jlimit ((double) minFrequency, maxDrawnFrequency, (double) frequency),
                           juce::jlimit (-24.0f, 24.0f, resonanceDb), 0.0f, type);

    juce::Path p;
    p.startNewSubPath (0.0f, h);

    // With 440 pixels and 11 octaves an octave takes 40 pixels, so column 40 stands for 24 Hz when
    // the axis starts at 12 Hz.
    const float pixelsPerOctave = w / (float) octaves;
    for (int x = 0; x < width; ++x)
    {
        float fx = minFrequency * std::pow (2.0f, (float) x / pixelsPerOctave);
        // Eleven octaves above 12 Hz is 24576 Hz, past Nyquist of the design rate, so the last few
        // columns repeat the value at maxDrawnFrequency.
        fx = (float) juce::jlimit ((double) minFrequency, maxDrawnFrequency, (double) fx);

        const double omega = (double) fx / 22050.0 * juce::MathConstants<double>::pi;
        const std::complex<double> z1 = std::polar (1.0, omega);
        const std::complex<double> z2 = std::polar (1.0, 2.0 * omega);
        // The biquad's transfer function on the unit circle, with numerator and denominator
        // multiplied by z squared.
        const double magnitude = std::abs ((double) c.b0 * z2 + (double) c.b1 * z1 + (double) c.b2) /
                                 std::abs (z2 + (double) c.a1 * z1 + (double) c.a2);

        // Identical sections in series multiply their gains: with a count of 2, -6 dB becomes -12
        // dB.
        const double gain = std::pow (magnitude, (double) count);
        const double db = juce::jmin (20.0 * std::log10 (gain), 24.0);
        // 0 dB lies at mid-height. With a decibelRange of 24 and a height of 200, -12 dB gives y =
        // 150.
        p.lineTo ((float) x, (float) (h - h / (2.0 * decibelRange) * (decibelRange + db)));
    }

    // Type 0 drops from its last column straight to the bottom corner; the others pass through the
    // 0 dB height at the right edge first.
    if (type != 0)
        p.lineTo (w, h * 0.5f);

    p.lineTo (w, h);
    p.closeSubPath();
    return p;
}

void FilterView::paint (juce::Graphics& g)
{
    const float h = (float) getHeight();
    const bool showModulation = !disabled && xMonitor != nullptr;

    // clearPaths() empties both curves together, so testing one is enough.
    if (responsePath.isEmpty())
    {
        const float cutoff =
            xParameter != nullptr ? xParameter->convertFrom0to1 (xParameter->getValue()) : minFrequency;
        const float resonance = yParameter != nullptr ? yParameter->convertFrom0to1 (yParameter->getValue()) : 0.0f;
        // The text uses the same limits as createResponsePath(), so it names the cutoff and
        // resonance the curve shows.
        const float shownCutoff = juce::jlimit (minFrequency, 21940.299f, cutoff);
        const float shownResonance = juce::jlimit (-24.0f, 24.0f, resonance);

        char text[64];
        std::snprintf (text, sizeof (text), "F: %.0fHz / Q: %.2fdB", (double) shownCutoff, (double) shownResonance);
        valueLabel.setText (text, juce::dontSendNotification);

        responsePath = createResponsePath (cutoff, resonance);

        if (showModulation)
            modulatedPath = createResponsePath (hertzFromNote (lastXMonitor), lastYMonitor);
    }

    const juce::PathStrokeType stroke (UIMetrics::lineThickness(), juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);

    // Beneath everything the pad draws of its own.
    if (isReadingSpectrum() && analyser.hasSignal())
        paintSpectrum (g);

    if (showModulation)
    {
        // Half of each colour channel at 40 % opacity, filled before the main curve so that it
        // stays beneath.
        const auto darker = juce::Colour ((juce::uint8) (colour.getRed() / 2), (juce::uint8) (colour.getGreen() / 2),
                                          (juce::uint8) (colour.getBlue() / 2), (juce::uint8) 102);
        g.setColour (darker);
        g.fillPath (modulatedPath);
    }

    const auto top = disabled ? colour.withAlpha ((juce::uint8) 26) : colour.withAlpha ((juce::uint8) 255);
    // The gradient starts at the 0 dB line: solid from there up when enabled, fading to 40 %
    // opacity at the bottom.
    g.setGradientFill (
        juce::ColourGradient (top, 0.0f, h / 2.0f, colour.withAlpha ((juce::uint8) 102), 0.0f, h, false));
    g.fillPath (responsePath);

    if (showModulation)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
        g.strokePath (modulatedPath, stroke);
    }

    g.setColour (juce::Colours::white);
    // Stroked after the fills, so neither curve's line is covered by them.
    g.strokePath (responsePath, stroke);

    drawOutline (g);
}

void FilterView::resized()
{
    const float base = UIMetrics::baseFontHeight();
    // Set before the switches are laid out, since they take their font from the label.
    valueLabel.setFont (SharedTypeface::font (SharedTypeface::limitHeight (0.8f * base)));
    valueLabel.setBounds (0, (int) (base / 3.0f), getWidth(), (int) base);

    // The switch sits at the top right, as far from the edge as the label's text is.
    spectrumSwitch.setFont (valueLabel.getFont());
    const int inset = valueLabel.getBorderSize().getLeft();
    const int switchWidth = spectrumSwitch.getTextWidth() + inset;
    // Placed from right to left, as the "HQ" switch is measured from this one's x. With a width of
    // 400, an inset of 5 and a text width of 60, this one starts at 330.
    spectrumSwitch.setBounds (getWidth() - switchWidth - inset, (int) (base / 3.0f), switchWidth, (int) base);
    // "HQ" to its left, one label inset apart.
    highQualitySwitch.setFont (valueLabel.getFont());
    const int qualityWidth = highQualitySwitch.getTextWidth() + inset;
    highQualitySwitch.setBounds (spectrumSwitch.getX() - qualityWidth - inset, (int) (base / 3.0f), qualityWidth,
                                 (int) base);
    // The cached curves were built for the old size.
    clearPaths();
}
