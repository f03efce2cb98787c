#pragma once
// The numbers the tuner's resource script and its code share.
#include "platform/types.h"
#include "platform/windows.h"

namespace app_ids {

// Screens.
constexpr UINT kTunerScreen = 101;
constexpr UINT kAboutScreen = 102;
constexpr UINT kOptionsScreen = 103;

// Menu bars.
constexpr UINT kDoneBar = 100;
constexpr UINT kAboutBar = 101;

constexpr UINT kAccelerators = 119;
constexpr UINT kProgramIcon = 102;

// Commands.
constexpr WORD kOn = 1001;
constexpr WORD kOff = 1002;
constexpr WORD kOptions = 40002;
constexpr WORD kAbout = 40008;
constexpr WORD kQuit = 57665;

// Tuner screen controls.
constexpr int kStatusText = 1003;
constexpr int kDisplay = 1005;
constexpr int kMeter = 1016;
constexpr int kSlider = 1017;
constexpr int kLevelLabel = 1018;
constexpr int kTriggerLabel = 1019;
constexpr int kSmallLogo = 1020;

// About box controls.
constexpr int kAboutTitle = 1012;
constexpr int kAboutProduct = 1015;
constexpr int kAboutMaker = 1016;
constexpr int kAboutWeb = 1017;
constexpr int kAboutBuild = 1011;
constexpr int kAboutLogo = 1023;

// Options page control.
constexpr int kInputList = 1007;

// Strings.
constexpr UINT kFrameTitle = 51;
constexpr UINT kProductName = 52;
constexpr UINT kMakerName = 53;
constexpr UINT kMakerAddress = 54;

// Button images: two 18-pixel images a strip, teal shows through.
constexpr UINT kOffImage = 104;
constexpr UINT kOnImage = 105;
constexpr UINT kOkImage = 118;
constexpr UINT kQuitImage = 119;
constexpr int kButtonImageWidth = 18;

// The tuner screen's message to itself: 0 paints, 1 switches on.
constexpr UINT WM_TUNER_AUTOSTART = WM_APP + 5;

}  // namespace app_ids
