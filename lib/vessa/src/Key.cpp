/*
 * Defines the key and button constants and the conversions from a plain number to either type.
 * Apart from a few, the keys carry Windows virtual-key codes, while the buttons have a numbering
 * of their own, so one number can mean different things in the two types. Key::fromInt accepts
 * only registered codes, whereas Button::fromRaw takes any number. The axis tests compare codes by
 * range, which makes the button numbers part of the logic.
 */
#include "vessa/Key.h"

namespace vessa
{
	// Both tables register during static initialisation; their registries are created on first
	// use, so the order of this file against others does not matter.
	const Key Key::None("None", 0);
	const Key Key::MouseL("MouseL", 1);
	const Key Key::MouseR("MouseR", 2);
	const Key Key::Cancel("Cancel", 3);
	// Codes 4 to 7 depart from Windows, where 4 is the middle mouse button: here 4 and 5 are the
	// scroll directions and the middle button is 6. A raw Windows code for that button must be
	// mapped before it is used as a key code.
	const Key Key::ScrollUp("ScrollUp", 4);
	const Key Key::ScrollDown("ScrollDown", 5);
	const Key Key::MouseM("MouseM", 6);
	const Key Key::DoubleTap("DoubleTap", 7);
	const Key Key::Backspace("Backspace", 8);
	const Key Key::Tab("Tab", 9);
	// The numbering has gaps, here 10 and 11, so code that loops over numbers must expect some
	// without a constant.
	const Key Key::Clear("Clear", 12);
	const Key Key::Return("Return", 13);
	// Shift, Control and Menu (Alt) do not tell left from right; the sided keys have separate
	// codes from 160 on, so a test for code 16 does not match ShiftL.
	const Key Key::Shift("Shift", 16);
	const Key Key::Control("Control", 17);
	const Key Key::Menu("Menu", 18);
	const Key Key::Pause("Pause", 19);
	const Key Key::CapsLock("CapsLock", 20);
	// The codes from here to 31, except Escape, belong to input methods for East Asian text.
	const Key Key::KanaHangul("KanaHangul", 21);
	const Key Key::Junja("Junja", 23);
	const Key Key::Final("Final", 24);
	const Key Key::HanjaKanji("HanjaKanji", 25);
	const Key Key::Escape("Escape", 27);
	const Key Key::Convert("Convert", 28);
	const Key Key::NonConvert("NonConvert", 29);
	const Key Key::Accept("Accept", 30);
	const Key Key::ModeChange("ModeChange", 31);
	const Key Key::Space("Space", 32);
	// Prior and Next are the Windows names for Page Up and Page Down.
	const Key Key::Prior("Prior", 33);
	const Key Key::Next("Next", 34);
	const Key Key::End("End", 35);
	const Key Key::Home("Home", 36);
	// The arrows run clockwise from the left: 37 left, 38 up, 39 right, 40 down.
	const Key Key::ArrowLeft("ArrowLeft", 37);
	const Key Key::ArrowUp("ArrowUp", 38);
	const Key Key::ArrowRight("ArrowRight", 39);
	const Key Key::ArrowDown("ArrowDown", 40);
	const Key Key::Select("Select", 41);
	const Key Key::Print("Print", 42);
	const Key Key::Execute("Execute", 43);
	const Key Key::PrintScreen("PrintScreen", 44);
	const Key Key::Insert("Insert", 45);
	const Key Key::Delete("Delete", 46);
	const Key Key::Help("Help", 47);
	// The digit row equals the ASCII codes of the digits: '7' is 55, which is Num7.
	const Key Key::Num0("Num0", 48);
	const Key Key::Num1("Num1", 49);
	const Key Key::Num2("Num2", 50);
	const Key Key::Num3("Num3", 51);
	const Key Key::Num4("Num4", 52);
	const Key Key::Num5("Num5", 53);
	const Key Key::Num6("Num6", 54);
	const Key Key::Num7("Num7", 55);
	const Key Key::Num8("Num8", 56);
	const Key Key::Num9("Num9", 57);
	// Letters equal the ASCII upper-case codes: 'C' is 67. A lower-case character must be
	// converted first, since 'c' is 99 and that is NumPad3.
	const Key Key::A("A", 65);
	const Key Key::B("B", 66);
	const Key Key::C("C", 67);
	const Key Key::D("D", 68);
	const Key Key::E("E", 69);
	const Key Key::F("F", 70);
	const Key Key::G("G", 71);
	const Key Key::H("H", 72);
	const Key Key::I("I", 73);
	const Key Key::J("J", 74);
	const Key Key::K("K", 75);
	const Key Key::L("L", 76);
	const Key Key::M("M", 77);
	const Key Key::N("N", 78);
	const Key Key::O("O", 79);
	const Key Key::P("P", 80);
	const Key Key::Q("Q", 81);
	const Key Key::R("R", 82);
	const Key Key::S("S", 83);
	const Key Key::T("T", 84);
	const Key Key::U("U", 85);
	const Key Key::V("V", 86);
	const Key Key::W("W", 87);
	const Key Key::X("X", 88);
	const Key Key::Y("Y", 89);
	const Key Key::Z("Z", 90);
	const Key Key::WindowsL("WindowsL", 91);
	const Key Key::WindowsR("WindowsR", 92);
	const Key Key::Apps("Apps", 93);
	const Key Key::Sleep("Sleep", 95);
	// 96 plus the digit, separate from the digit row: 5 on the number pad is 101, in the row 53.
	const Key Key::NumPad0("NumPad0", 96);
	const Key Key::NumPad1("NumPad1", 97);
	const Key Key::NumPad2("NumPad2", 98);
	const Key Key::NumPad3("NumPad3", 99);
	const Key Key::NumPad4("NumPad4", 100);
	const Key Key::NumPad5("NumPad5", 101);
	const Key Key::NumPad6("NumPad6", 102);
	const Key Key::NumPad7("NumPad7", 103);
	const Key Key::NumPad8("NumPad8", 104);
	const Key Key::NumPad9("NumPad9", 105);
	const Key Key::Multiply("Multiply", 106);
	const Key Key::Add("Add", 107);
	const Key Key::Separator("Separator", 108);
	const Key Key::Subtract("Subtract", 109);
	const Key Key::Decimal("Decimal", 110);
	const Key Key::Divide("Divide", 111);
	// The function keys run without a gap, so key number n has code 111 + n: F5 is 116 and F24 is
	// 135.
	const Key Key::F1("F1", 112);
	const Key Key::F2("F2", 113);
	const Key Key::F3("F3", 114);
	const Key Key::F4("F4", 115);
	const Key Key::F5("F5", 116);
	const Key Key::F6("F6", 117);
	const Key Key::F7("F7", 118);
	const Key Key::F8("F8", 119);
	const Key Key::F9("F9", 120);
	const Key Key::F10("F10", 121);
	const Key Key::F11("F11", 122);
	const Key Key::F12("F12", 123);
	const Key Key::F13("F13", 124);
	const Key Key::F14("F14", 125);
	const Key Key::F15("F15", 126);
	const Key Key::F16("F16", 127);
	const Key Key::F17("F17", 128);
	const Key Key::F18("F18", 129);
	const Key Key::F19("F19", 130);
	const Key Key::F20("F20", 131);
	const Key Key::F21("F21", 132);
	const Key Key::F22("F22", 133);
	const Key Key::F23("F23", 134);
	const Key Key::F24("F24", 135);
	const Key Key::NumLock("NumLock", 144);
	const Key Key::ScrollLock("ScrollLock", 145);
	// Sided keys come in pairs, the left one first.
	const Key Key::ShiftL("ShiftL", 160);
	const Key Key::ShiftR("ShiftR", 161);
	const Key Key::ControlL("ControlL", 162);
	const Key Key::ControlR("ControlR", 163);
	const Key Key::MenuL("MenuL", 164);
	const Key Key::MenuR("MenuR", 165);
	const Key Key::BrowserBack("BrowserBack", 166);
	const Key Key::BrowserForward("BrowserForward", 167);
	const Key Key::BrowserRefresh("BrowserRefresh", 168);
	const Key Key::BrowserStop("BrowserStop", 169);
	const Key Key::BrowserSearch("BrowserSearch", 170);
	const Key Key::BrowserFavorites("BrowserFavorites", 171);
	const Key Key::BrowserHome("BrowserHome", 172);
	const Key Key::VolumeMute("VolumeMute", 173);
	const Key Key::VolumeDown("VolumeDown", 174);
	const Key Key::VolumeUp("VolumeUp", 175);
	const Key Key::MediaNextTrack("MediaNextTrack", 176);
	const Key Key::MediaPreviousTrack("MediaPreviousTrack", 177);
	const Key Key::MediaStop("MediaStop", 178);
	const Key Key::MediaPlayPause("MediaPlayPause", 179);
	const Key Key::LaunchMail("LaunchMail", 180);
	const Key Key::LaunchMediaSelect("LaunchMediaSelect", 181);
	const Key Key::LaunchApp1("LaunchApp1", 182);
	const Key Key::LaunchApp2("LaunchApp2", 183);
	// What the Oem keys type depends on the keyboard layout. Their codes are not contiguous: Oem3
	// is 192 and Oem4 is 219.
	const Key Key::Oem2("Oem2", 191);
	const Key Key::Oem3("Oem3", 192);
	const Key Key::Oem4("Oem4", 219);
	const Key Key::Oem5("Oem5", 220);
	const Key Key::Oem6("Oem6", 221);
	const Key Key::Oem7("Oem7", 222);
	const Key Key::Oem8("Oem8", 223);
	const Key Key::Oem102("Oem102", 226);
	const Key Key::Packet("Packet", 231);
	const Key Key::Attn("Attn", 246);
	const Key Key::Crsel("Crsel", 247);
	const Key Key::Exsel("Exsel", 248);
	const Key Key::Ereof("Ereof", 249);
	const Key Key::Play("Play", 250);
	const Key Key::Zoom("Zoom", 251);
	const Key Key::NoName("NoName", 252);
	const Key Key::Pa1("Pa1", 253);
	const Key Key::OemClear("OemClear", 254);
	// Above the one-byte range of the Windows codes, so they cannot collide with those. They need
	// more than a byte of storage: cut to eight bits, 1117 would become 93, the code of Apps.
	const Key Key::CommandL("CommandL", 1117);
	const Key Key::CommandR("CommandR", 1118);

	// An unregistered code is not an error: the result then keeps the value of a
	// default-constructed Key.
	Key Key::fromInt(int code)
	{
		Key result;
		if (Key::_registry().hasKey(code))
		{
			result.value = code;
		}
		return result;
	}

	// Independent of the key codes: Select is 2 here but 41 as a Key, so the raw numbers must not
	// be mixed.
	const Button Button::None("None", 0);
	const Button Button::Start("Start", 1);
	const Button Button::Select("Select", 2);
	const Button Button::Mode("Mode", 3);
	const Button Button::A("A", 11);
	const Button Button::B("B", 12);
	const Button Button::C("C", 13);
	const Button Button::X("X", 14);
	const Button Button::Y("Y", 15);
	const Button Button::Z("Z", 16);
	const Button Button::L1("L1", 21);
	const Button Button::R1("R1", 22);
	const Button Button::L2("L2", 23);
	const Button Button::R2("R2", 24);
	const Button Button::LS("LS", 31);
	const Button Button::RS("RS", 32);
	// These codes go up in steps of two, so numbers between them, such as 43, have no constant.
	const Button Button::DPadDown("DPadDown", 42);
	const Button Button::DPadLeft("DPadLeft", 44);
	const Button Button::DPadRight("DPadRight", 46);
	const Button Button::DPadUp("DPadUp", 48);
	// The four stick axes must stay contiguous, with AxisLX lowest and AxisRY highest, because
	// isStickAxis() tests the range between them.
	const Button Button::AxisLX("AxisLX", 100);
	const Button Button::AxisLY("AxisLY", 101);
	const Button Button::AxisRX("AxisRX", 102);
	const Button Button::AxisRY("AxisRY", 103);
	const Button Button::TriggerL("TriggerL", 111);
	const Button Button::TriggerR("TriggerR", 112);

	// Stores the code without looking it up, so the result may hold a number that matches no
	// constant.
	Button Button::fromRaw(int code)
	{
		Button result;
		result.value = code;
		return result;
	}

	// The triggers lie outside the stick range and are compared one by one: 111 is an axis but not
	// a stick axis, 48 is neither.
	bool Button::isAxis() const
	{
		return this->isStickAxis() || this->value == TriggerL.value || this->value == TriggerR.value;
	}

	bool Button::isStickAxis() const
	{
		return this->value >= AxisLX.value && this->value <= AxisRY.value;
	}
} // namespace vessa
