/*
 * Checks how an SDL key press becomes a key of the library. Each row goes through two steps:
 * sdlKeyToVirtualKey turns the scancode, keycode and modifiers into a number, and Key::fromInt
 * turns that number into a Key. The numbers agree with the Windows virtual key codes, such as 65
 * for A and 18 for Alt. A second test covers isSdlAltGr, which tells AltGr from a plain right Alt.
 */
#include <gtest/gtest.h>

#include "vessa/Key.h"
#include "windows/SDL2/SDL2_KeyTable.h"

using vessa::Key;

namespace
{
	// Scancode is the place on the keyboard and keycode is what the layout puts there. They are
	// passed separately so that a row can describe a layout other than the US one.
	SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE)
	{
		SDL_Keysym result = {};
		result.scancode = scancode;
		result.sym = keycode;
		result.mod = mod;
		return result;
	}
} // namespace

TEST(SDL2_KeyTable, KeysMapToTheLibraryNumbers)
{
	struct Case
	{
		SDL_Scancode scancode;
		SDL_Keycode keycode;
		Uint16 mod;
		// The number wanted from the table, kept apart from the key because some numbers have no
		// Key of their own.
		int expected;
		// A reference is enough, since the rows name members of Key that outlive the table.
		const Key& key;
	};
	// Letters are decided by keycode before the position is looked at: the semicolon position
	// gives 77 with SDLK_m and 186 with SDLK_semicolon's own code. Punctuation goes by scancode,
	// so SDLK_MINUS gives 191 on the slash position and 189 on its own. Function keys run on from
	// 112, so F13 is 112 + 12 = 124, and number pad digits are 96 plus the digit while NumLock is
	// on. Numbers 186 to 190 come out of the table although Key::fromInt gives None for them. An
	// accented letter on the F position gives 0: the position is no fallback for letters.
	const Case cases[] = {
	    {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 65, Key::A},
	    {SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, 90, Key::Z},
	    // A layout with Z and Y swapped: letters follow the layout.
	    {SDL_SCANCODE_Z, SDLK_y, KMOD_NONE, 89, Key::Y},
	    // A letter on a US punctuation key is still the letter.
	    {SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE, 77, Key::M},
	    {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 48, Key::Num0},
	    {SDL_SCANCODE_9, SDLK_9, KMOD_NONE, 57, Key::Num9},
	    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, 16, Key::Shift},
	    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_NONE, 16, Key::Shift},
	    {SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, 17, Key::Control},
	    {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, 17, Key::Control},
	    {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, 18, Key::Menu},
	    {SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, 18, Key::Menu},
	    {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13, Key::Return},
	    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 13, Key::Return},
	    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27, Key::Escape},
	    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8, Key::Backspace},
	    {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9, Key::Tab},
	    {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 32, Key::Space},
	    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 33, Key::Prior},
	    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 34, Key::Next},
	    {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 35, Key::End},
	    {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 36, Key::Home},
	    {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 37, Key::ArrowLeft},
	    {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 38, Key::ArrowUp},
	    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 39, Key::ArrowRight},
	    {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 40, Key::ArrowDown},
	    {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, 44, Key::PrintScreen},
	    {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 45, Key::Insert},
	    {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 46, Key::Delete},
	    {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, 19, Key::Pause},
	    {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_NONE, 20, Key::CapsLock},
	    {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, 144, Key::NumLock},
	    {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_NONE, 145, Key::ScrollLock},
	    {SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, 91, Key::WindowsL},
	    {SDL_SCANCODE_RGUI, SDLK_RGUI, KMOD_NONE, 92, Key::WindowsR},
	    {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, KMOD_NONE, 93, Key::Apps},
	    {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 112, Key::F1},
	    {SDL_SCANCODE_F4, SDLK_F4, KMOD_NONE, 115, Key::F4},
	    {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 123, Key::F12},
	    {SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, 124, Key::F13},
	    {SDL_SCANCODE_F24, SDLK_F24, KMOD_NONE, 135, Key::F24},
	    // The number pad with NumLock on and off.
	    {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 96, Key::NumPad0},
	    {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 105, Key::NumPad9},
	    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 110, Key::Decimal},
	    {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, 36, Key::Home},
	    {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 38, Key::ArrowUp},
	    {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, 12, Key::Clear},
	    {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, 45, Key::Insert},
	    {SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, 34, Key::Next},
	    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 46, Key::Delete},
	    {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, 106, Key::Multiply},
	    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, 107, Key::Add},
	    {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, 109, Key::Subtract},
	    {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM, 111, Key::Divide},
	    // Punctuation by US position, whatever the layout puts there.
	    {SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_NONE, 191, Key::Oem2},
	    {SDL_SCANCODE_SLASH, SDLK_MINUS, KMOD_NONE, 191, Key::Oem2},
	    {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, 192, Key::Oem3},
	    {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_NONE, 219, Key::Oem4},
	    {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_NONE, 220, Key::Oem5},
	    {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_NONE, 221, Key::Oem6},
	    {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, 222, Key::Oem7},
	    {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, 226, Key::Oem102},
	    {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, 186, Key::None},
	    {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, 187, Key::None},
	    {SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_NONE, 188, Key::None},
	    {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 189, Key::None},
	    {SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_NONE, 190, Key::None},
	    // Media and browser keys.
	    {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, KMOD_NONE, 166, Key::BrowserBack},
	    {SDL_SCANCODE_AC_HOME, SDLK_AC_HOME, KMOD_NONE, 172, Key::BrowserHome},
	    {SDL_SCANCODE_MUTE, SDLK_MUTE, KMOD_NONE, 173, Key::VolumeMute},
	    {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, 175, Key::VolumeUp},
	    {SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, KMOD_NONE, 176, Key::MediaNextTrack},
	    {SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE, 179, Key::MediaPlayPause},
	    {SDL_SCANCODE_MAIL, SDLK_MAIL, KMOD_NONE, 180, Key::LaunchMail},
	    {SDL_SCANCODE_CALCULATOR, SDLK_CALCULATOR, KMOD_NONE, 183, Key::LaunchApp2},
	    // Everything else.
	    {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, 0, Key::None},
	    {SDL_SCANCODE_F, 0x00E9, KMOD_NONE, 0, Key::None},
	    {SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, KMOD_NONE, 0, Key::None},
	};
	for (const Case& c : cases)
	{
		// The modifiers matter for the number pad: KP_0 gives 96 with KMOD_NUM and 45, Insert,
		// without it.
		int code = vessa::detail::sdlKeyToVirtualKey(keysym(c.scancode, c.keycode, c.mod));
		// The message names the position and prints the keycode as a number, which tells apart
		// rows that share a scancode.
		EXPECT_EQ(c.expected, code) << SDL_GetScancodeName(c.scancode) << " / " << c.keycode;
		// Looks the returned number up again, so a number that is right in the table but bound to
		// another Key still fails.
		EXPECT_EQ(c.key, Key::fromInt(code)) << SDL_GetScancodeName(c.scancode);
	}
}

TEST(SDL2_KeyTable, AltGrIsTheModeKeyOnly)
{
	// Both checks use the right Alt position, so only the keycode can make the difference:
	// SDLK_MODE is AltGr and SDLK_RALT is not. The event translation depends on this, as a plain
	// Alt with Enter toggles full screen and AltGr with Enter must not.
	EXPECT_TRUE(vessa::detail::isSdlAltGr(keysym(SDL_SCANCODE_RALT, SDLK_MODE)));
	EXPECT_FALSE(vessa::detail::isSdlAltGr(keysym(SDL_SCANCODE_RALT, SDLK_RALT)));
}
