#pragma once

#include "dorvik/Enumeration.h"

namespace vessa
{
	// Keyboard keys and pointer buttons carried by the input events. The numbers are the library's
	// key codes (the usual virtual-key numbering) and never change; unknown codes become None.
	class Key : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Key);

	public:
		static const Key None;
		static const Key MouseL, MouseR, Cancel;
		static const Key ScrollUp, ScrollDown, MouseM, DoubleTap;
		static const Key Backspace, Tab;
		static const Key Clear, Return;
		static const Key Shift, Control, Menu, Pause, CapsLock, KanaHangul;
		static const Key Junja, Final, HanjaKanji;
		static const Key Escape, Convert, NonConvert, Accept, ModeChange;
		static const Key Space, Prior, Next, End, Home, ArrowLeft, ArrowUp, ArrowRight, ArrowDown, Select, Print, Execute, PrintScreen,
		    Insert, Delete, Help;
		static const Key Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9;
		static const Key A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
		static const Key WindowsL, WindowsR, Apps;
		static const Key Sleep;
		static const Key NumPad0, NumPad1, NumPad2, NumPad3, NumPad4, NumPad5, NumPad6, NumPad7, NumPad8, NumPad9;
		static const Key Multiply, Add, Separator, Subtract, Decimal, Divide;
		static const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24;
		static const Key NumLock, ScrollLock;
		static const Key ShiftL, ShiftR, ControlL, ControlR, MenuL, MenuR;
		static const Key BrowserBack, BrowserForward, BrowserRefresh, BrowserStop, BrowserSearch, BrowserFavorites, BrowserHome;
		static const Key VolumeMute, VolumeDown, VolumeUp;
		static const Key MediaNextTrack, MediaPreviousTrack, MediaStop, MediaPlayPause;
		static const Key LaunchMail, LaunchMediaSelect, LaunchApp1, LaunchApp2;
		static const Key Oem2, Oem3;
		static const Key Oem4, Oem5, Oem6, Oem7, Oem8;
		static const Key Oem102;
		static const Key Packet;
		static const Key Attn, Crsel, Exsel, Ereof, Play, Zoom, NoName, Pa1, OemClear;
		static const Key CommandL, CommandR;

		// The key with this number, or None when the number is not registered. Never throws.
		static Key fromInt(int code);
	};

	// Buttons and axes of a game controller, numbered by group: system 1-3, face 11-16, shoulder
	// 21-24, stick presses 31-32, directional pad 42-48, stick axes 100-103, trigger axes 111-112.
	class Button : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(Button);

	public:
		static const Button None;
		static const Button Start, Select, Mode;
		static const Button A, B, C, X, Y, Z;
		static const Button L1, R1, L2, R2;
		static const Button LS, RS;
		static const Button DPadDown, DPadLeft, DPadRight, DPadUp;
		static const Button AxisLX, AxisLY, AxisRX, AxisRY;
		static const Button TriggerL, TriggerR;

		// A value with this number whether registered or not: controller events carry raw numbers.
		static Button fromRaw(int code);
		// The four stick axes and the two triggers.
		bool isAxis() const;
		bool isStickAxis() const;
	};
} // namespace vessa
