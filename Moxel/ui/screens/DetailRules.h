// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HAColorPreset.h"
#include "model/HADeviceItem.h"
#include "model/RGBColor.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The rules of a device's detail page: what its header, power button and
// controls show and what each control sends. Free of QML and of the store:
// each rule takes the device as the page read it and answers with plain
// values, so the page only lays them out.
namespace DetailRules {

// --- The page ---

// Which block of controls the page shows under its header.
enum class Block { Light, Climate, Status };
[[nodiscard]] Block blockFor(const HADeviceItem &device);

// True when the light or climate block is shown but takes no input: the
// device is unavailable, read-only or locking, unlocking, opening or closing.
[[nodiscard]] bool controlsDisabled(const HADeviceItem &device);

// Sensors and binary sensors carry a "Read only" note under their status.
[[nodiscard]] bool showsReadOnlyNote(const HADeviceItem &device);

// What the power button sends. A thermostat is switched through its modes:
// "off" when it is on, else its first mode other than "off" ("cool" when it
// lists none). When that mode is not one the thermostat offers, the store
// would refuse it and the button would do nothing, so the button toggles the
// device instead (the store then turns it on or off by service).
struct PowerAction {
    enum class Kind { SetClimateMode, Toggle };
    Kind kind = Kind::Toggle;
    QString mode{}; // only for SetClimateMode

    friend bool operator==(const PowerAction &, const PowerAction &) = default;
};
[[nodiscard]] PowerAction powerAction(const HADeviceItem &device);

// "Room • status line": the room's stored name, not its display name.
[[nodiscard]] QString headerSubtitle(const HADeviceItem &device);

// --- Light: brightness ---

inline constexpr std::array<int, 4> quickBrightnessLevels{25, 50, 75, 100};

// The slider's value: the brightness of a light that is on, else 0.
[[nodiscard]] double sliderBrightness(const HADeviceItem &device);
// A quick button is marked when the light is on and its brightness, rounded
// to a whole percent (halves away from zero), equals the button's level.
[[nodiscard]] bool isQuickBrightnessActive(const HADeviceItem &device, int level);

// --- Light: white temperature ---

// The slider's range: from the light's minimum to its maximum, but never
// shorter than 1 K, also when the light reports a maximum at or below it.
struct KelvinRange {
    double minimum = 0;
    double maximum = 1;

    friend bool operator==(const KelvinRange &, const KelvinRange &) = default;
};
[[nodiscard]] KelvinRange kelvinRange(const HADeviceItem &device);
// The light's colour temperature, or its minimum when it reports none.
[[nodiscard]] qint64 shownKelvin(const HADeviceItem &device);
// Whether the light reports its white temperature: available, with a
// temperature. Otherwise the slider stands at its minimum, a stand-in that
// assistive technology must not read out as the light's value.
[[nodiscard]] bool reportsKelvin(const HADeviceItem &device);
// A slider position as whole kelvin, truncated toward zero.
[[nodiscard]] qint64 kelvinFromSlider(double value);
// An arrow key moves the white temperature by 50 K; the pointer moves it
// freely.
inline constexpr qint64 kelvinKeyStep = 50;
// The kelvin an arrow key asks for: the light's shown kelvin moved by
// `direction` steps.
[[nodiscard]] qint64 steppedKelvin(const HADeviceItem &device, int direction);
// The white presets (those with a kelvin) inside the light's range, in
// list order; none when the range is inverted.
[[nodiscard]] QList<HAColorPreset> whitePresets(const HADeviceItem &device, const QList<HAColorPreset> &presets);
// A preset's name on one line.
[[nodiscard]] QString presetButtonTitle(const HAColorPreset &preset);

// --- Light: colour ---

// The colour presets (those without a kelvin), in list order.
[[nodiscard]] QList<HAColorPreset> colorPresets(const QList<HAColorPreset> &presets);
// A swatch is marked when its colour equals the light's in all three
// channels; the preset the light reports as active plays no part.
[[nodiscard]] bool isPresetSelected(const HAColorPreset &preset, const RGBColor &current);
// Whether the colour the page shows is one the light reports: not while it
// is unavailable (the page then shows the colour it last had, or none).
[[nodiscard]] bool reportsColor(const HADeviceItem &device);
// A picked colour as the light's channels: converted to sRGB, each component
// times 255 rounded half away from zero and kept in 0...255. Absent when
// the colour cannot be converted (an invalid colour).
[[nodiscard]] std::optional<RGBColor> rgbFromPickedColor(const QColor &picked);

// A point of the spectrum picker: hue (the bar), saturation (across the
// square) and value (up the square), each 0...1.
struct SpectrumPoint {
    double hue = 0;
    double saturation = 0;
    double value = 0;

    friend bool operator==(const SpectrumPoint &, const SpectrumPoint &) = default;
};
// The colour at a point, through the picked-colour rule above.
[[nodiscard]] RGBColor colorAt(const SpectrumPoint &point);
// Where the picker shows the light's colour. The point picked last stays
// while the light shows its colour (a black picked at full saturation stays
// where it was picked); otherwise the colour's own point, and a grey, which
// has no hue, keeps the last hue, so dragging through white or black does not
// throw the hue away.
[[nodiscard]] SpectrumPoint spectrumPoint(const RGBColor &color, const SpectrumPoint &last);
// The point under the pointer on the square (width x height) or on the hue
// bar (width), the rest taken from `last`; positions outside are kept in.
[[nodiscard]] SpectrumPoint squarePoint(const SpectrumPoint &last, double x, double y, double width, double height);
[[nodiscard]] SpectrumPoint hueBarPoint(const SpectrumPoint &last, double x, double width);
// An arrow key turns the hue by 1/72 of the circle.
inline constexpr double hueKeyStep = 1.0 / 72.0;
// An arrow key's step: the hue by one key step (wrapping round),
// saturation and value by 5 % (kept in range).
[[nodiscard]] SpectrumPoint steppedPoint(const SpectrumPoint &last, int hueSteps, int saturationSteps, int valueSteps);

// --- Pickers ---

// One entry of a menu picker: the value sent and the text shown.
struct Choice {
    QString value{};
    QString title{};

    friend bool operator==(const Choice &, const Choice &) = default;
};
// The light's effects in list order; "off" reads "None".
[[nodiscard]] QList<Choice> effectChoices(const HADeviceItem &device);
// The entry of the light's active effect; -1 when it is not listed.
[[nodiscard]] int effectIndex(const HADeviceItem &device);
[[nodiscard]] QList<Choice> fanChoices(const HADeviceItem &device);
// The entry of the current fan mode; -1 when it has none or is not listed.
[[nodiscard]] int fanIndex(const HADeviceItem &device);

// --- Climate ---

// The minus button: enabled while the target is above the minimum.
[[nodiscard]] bool canDecreaseTarget(const HADeviceItem &device);
// The plus button: enabled while the target is below the maximum.
[[nodiscard]] bool canIncreaseTarget(const HADeviceItem &device);
// Target minus or plus one step, unclamped (the store rounds to the step
// and clamps); absent without a target.
[[nodiscard]] std::optional<double> steppedTarget(const HADeviceItem &device, int direction);
// The mode button of `mode` is highlighted when it is the current mode.
[[nodiscard]] bool isModeSelected(const HADeviceItem &device, const QString &mode);

} // namespace DetailRules
