#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameDriver.h"

namespace
{
	// Each text is found in the log after the one before it.
	void expectInOrder(const driver::GameDriver& game, const std::vector<std::string>& texts)
	{
		int at = 0;
		for (const std::string& text : texts)
		{
			int found = game.findLogLine(text, at);
			EXPECT_GE(found, 0) << "\"" << text << "\" missing or out of order";
			if (found >= 0)
			{
				at = found + 1;
			}
		}
	}
} // namespace

TEST(ShellTest, TheWindowsQuitRequestShowsTheQuitOverlayAndYesEndsTheRunInOrder)
{
	driver::GameDriver game;
	ASSERT_TRUE(game.start());
	ASSERT_TRUE(driver::play(game, {driver::frames(2), driver::quit(), driver::overlay("menu/overlay/quit", 120),
	                                driver::click("menu/overlay/quit", "button_yes", 120)}));
	EXPECT_EQ(0, game.finish(600));
	expectInOrder(game, {"[bindra] Initializing Bindra", "[ludra] Initializing Ludra", "[vantor] Initializing VANTOR",
	                     "[trofel] Initializing TroFeL.", "[vessa] Initializing VESSA", "[vessapix] Initializing VessaPIX",
	                     "[vessaparticle] Initializing VessaParticle", "[lettra] Initializing Lettra", "[lettrattf] Initializing LettraTTF",
	                     "[vessaui] Initializing VessaUI", "[vessauiparticle] Initializing VessaUIParticle", "[sonra] Initializing SONRA",
	                     "[tarvos] Initializing TARVOS", "[kelda] Initializing KELDA", "[bindra] Executing: data/lib/tasks.lua"});
	expectInOrder(game,
	              {"[kelda] Destroying KELDA.", "[tarvos] Destroying TARVOS.", "[vantor] Destroying VANTOR.", "[sonra] Destroying SONRA.",
	               "[vessauiparticle] destroying VessaUIParticle.", "[vessaui] Destroying VessaUI.", "[lettrattf] Destroying LettraTTF",
	               "[lettra] Destroying Lettra.", "[vessaparticle] Destroying VessaParticle.", "[vessapix] Destroying VessaPIX.",
	               "[vessa] Destroying VESSA.", "[trofel] Destroying TroFeL.", "[ludra] Destroying Ludra.", "[bindra] Destroying Bindra."});
}
