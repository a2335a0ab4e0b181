/*
 * Translates an SDL key report into a virtual-key number by trying three sources in turn: letter
 * and digit ranges, a table by key position, and a table by key meaning. The first match wins, so
 * the order decides what a key reports when more than one source could name it. The tables are
 * constant and no state is kept between calls.
 */
#include "SDL2_KeyTable.h"

namespace vessa::detail
{
	namespace
	{
		// Holds two results for one physical key. Where NumLock makes no difference, both numbers
		// are the same, so the lookup needs no special case.
		struct ScancodeEntry
		{
			SDL_Scancode scancode;
			int numLockOn;
			int numLockOff;
		};

		struct KeycodeEntry
		{
			SDL_Keycode keycode;
			int key;
		};

		// Matched by position, before the keycode table: the number pad changes meaning with
		// NumLock, and punctuation keys are named after where they sit on a US keyboard.
		// 186-190 have no key of their own in the library and end up as None.
		const ScancodeEntry scancodeTable[] = {
		    {SDL_SCANCODE_KP_0, 96, 45},         {SDL_SCANCODE_KP_1, 97, 35},
		    {SDL_SCANCODE_KP_2, 98, 40},         {SDL_SCANCODE_KP_3, 99, 34},
		    {SDL_SCANCODE_KP_4, 100, 37},        {SDL_SCANCODE_KP_5, 101, 12},
		    {SDL_SCANCODE_KP_6, 102, 39},        {SDL_SCANCODE_KP_7, 103, 36},
		    {SDL_SCANCODE_KP_8, 104, 38},        {SDL_SCANCODE_KP_9, 105, 33},
		    {SDL_SCANCODE_KP_PERIOD, 110, 46},   {SDL_SCANCODE_KP_MULTIPLY, 106, 106},
		    {SDL_SCANCODE_KP_PLUS, 107, 107},    {SDL_SCANCODE_KP_MINUS, 109, 109},
		    {SDL_SCANCODE_KP_DIVIDE, 111, 111},  {SDL_SCANCODE_KP_ENTER, 13, 13},
		    {SDL_SCANCODE_SEMICOLON, 186, 186},  {SDL_SCANCODE_EQUALS, 187, 187},
		    {SDL_SCANCODE_COMMA, 188, 188},      {SDL_SCANCODE_MINUS, 189, 189},
		    {SDL_SCANCODE_PERIOD, 190, 190},     {SDL_SCANCODE_SLASH, 191, 191},
		    {SDL_SCANCODE_GRAVE, 192, 192},      {SDL_SCANCODE_LEFTBRACKET, 219, 219},
		    {SDL_SCANCODE_BACKSLASH, 220, 220},  {SDL_SCANCODE_RIGHTBRACKET, 221, 221},
		    {SDL_SCANCODE_APOSTROPHE, 222, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226, 226},
		};

		// Reached only by keys that neither the ranges nor the position table has claimed, which
		// is why letters, digits and the number pad are absent. Left and right Shift, Control and
		// Alt share one number each, but the two GUI keys stay apart as 91 and 92.
		const KeycodeEntry keycodeTable[] = {
		    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},          {SDLK_CLEAR, 12},         {SDLK_RETURN, 13},      {SDLK_RETURN2, 13},
		    {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},      {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},       {SDLK_LALT, 18},
		    {SDLK_RALT, 18},         {SDLK_PAUSE, 19},       {SDLK_CAPSLOCK, 20},      {SDLK_ESCAPE, 27},      {SDLK_SPACE, 32},
		    {SDLK_PAGEUP, 33},       {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},           {SDLK_HOME, 36},        {SDLK_LEFT, 37},
		    {SDLK_UP, 38},           {SDLK_RIGHT, 39},       {SDLK_DOWN, 40},          {SDLK_SELECT, 41},      {SDLK_EXECUTE, 43},
		    {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},      {SDLK_DELETE, 46},        {SDLK_HELP, 47},        {SDLK_LGUI, 91},
		    {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93}, {SDLK_SLEEP, 95},         {SDLK_F1, 112},         {SDLK_F2, 113},
		    {SDLK_F3, 114},          {SDLK_F4, 115},         {SDLK_F5, 116},           {SDLK_F6, 117},         {SDLK_F7, 118},
		    {SDLK_F8, 119},          {SDLK_F9, 120},         {SDLK_F10, 121},          {SDLK_F11, 122},        {SDLK_F12, 123},
		    {SDLK_F13, 124},         {SDLK_F14, 125},        {SDLK_F15, 126},          {SDLK_F16, 127},        {SDLK_F17, 128},
		    {SDLK_F18, 129},         {SDLK_F19, 130},        {SDLK_F20, 131},          {SDLK_F21, 132},        {SDLK_F22, 133},
		    {SDLK_F23, 134},         {SDLK_F24, 135},        {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_AC_BACK, 166},
		    {SDLK_AC_FORWARD, 167},  {SDLK_AC_REFRESH, 168}, {SDLK_AC_STOP, 169},      {SDLK_AC_SEARCH, 170},  {SDLK_AC_BOOKMARKS, 171},
		    {SDLK_AC_HOME, 172},     {SDLK_AUDIOMUTE, 173},  {SDLK_MUTE, 173},         {SDLK_VOLUMEDOWN, 174}, {SDLK_VOLUMEUP, 175},
		    {SDLK_AUDIONEXT, 176},   {SDLK_AUDIOPREV, 177},  {SDLK_AUDIOSTOP, 178},    {SDLK_AUDIOPLAY, 179},  {SDLK_MAIL, 180},
		    {SDLK_MEDIASELECT, 181}, {SDLK_COMPUTER, 182},   {SDLK_APP1, 182},         {SDLK_CALCULATOR, 183}, {SDLK_APP2, 183},
		};
	} // namespace

	// On a French layout M sits on the US semicolon position: its keycode gives 'A' + 12 = 77
	// here, where the position table would have given 186.
	int sdlKeyToVirtualKey(const SDL_Keysym& keysym)
	{
		SDL_Keycode keycode = keysym.sym;
		// Letters and digits first, so a layout that puts a letter on a US punctuation key
		// still reports the letter.
		if (keycode >= SDLK_a && keycode <= SDLK_z)
		{
			// SDL's letter keycodes are the lowercase ASCII values, while virtual keys use the
			// uppercase ones, so the offset is moved from one range to the other. Shift plays no
			// part.
			return 'A' + (keycode - SDLK_a);
		}
		if (keycode >= SDLK_0 && keycode <= SDLK_9)
		{
			return '0' + (keycode - SDLK_0);
		}
		for (const ScancodeEntry& entry : scancodeTable)
		{
			if (entry.scancode == keysym.scancode)
			{
				// Number pad 7 gives 103 with NumLock on and 36, the number of Home, with it off.
				// The state comes from the report itself, so it is the one that held when the key
				// was pressed.
				return ((keysym.mod & KMOD_NUM) != 0 ? entry.numLockOn : entry.numLockOff);
			}
		}
		for (const KeycodeEntry& entry : keycodeTable)
		{
			if (entry.keycode == keycode)
			{
				return entry.key;
			}
		}
		// translateKey does not filter this value: it still queues an event, with the key made
		// from 0.
		return 0;
	}

	// SDLK_MODE has no entry in the keycode table, so callers must test for it before the lookup,
	// as translateKey does. A right Alt reported as SDLK_RALT is not matched here and becomes an
	// ordinary 18.
	bool isSdlAltGr(const SDL_Keysym& keysym)
	{
		return (keysym.sym == SDLK_MODE);
	}
} // namespace vessa::detail
