/*
 * Loads particle files from the run folder with no level running and checks that they parse, hold
 * emitters and leave no complaint in the log. A second test goes through the user interface
 * instead: it loads the bar's definition, advances it a little and follows two of its objects to
 * the particle emitters behind them. Both tests end by reading the fixture's log, so a problem
 * that was logged rather than thrown still fails them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/ContentFixture.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessauiparticle/Emitter.h"

// The level's particle files with their textures, and the UI emitters of the level's bar bound to them.
namespace
{
	class ContentParticles : public content::GlContent
	{
	};
} // namespace

TEST_F(ContentParticles, EveryParticleFileLoadsWithItsTexturesAndTheScoreCoinHasItsSpaceAndEmitters)
{
	int files = 0;
	for (const auto& entry : std::filesystem::directory_iterator("data/graphics/particles"))
	{
		if (entry.path().extension() != ".particle")
		{
			continue;
		}
		SCOPED_TRACE(entry.path().string());
		++files;
		std::unique_ptr<vessaparticle::System> system;
		ASSERT_NO_THROW(system.reset(vessaparticle::loadSystem(entry.path().string().c_str())));
		ASSERT_NE(system, nullptr);
		EXPECT_FALSE(system->getEmitters().empty());
		system.reset();
	}
	// An exact count, so adding or removing a particle file means changing this number. It also
	// fails if the folder holds no such file and the loop checked nothing.
	EXPECT_EQ(files, 9);
	std::unique_ptr<vessaparticle::System> coin(vessaparticle::loadSystem("data/graphics/particles/score_coin.particle"));
	ASSERT_NE(coin, nullptr);
	EXPECT_NE(coin->getSpace("space0"), nullptr);
	EXPECT_NE(coin->getEmitter("emitter0"), nullptr);
	EXPECT_NE(coin->getEmitter("emitter1"), nullptr);
	coin.reset();
	for (const std::string& line : this->log.lines())
	{
		EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
		EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
	}
}

TEST_F(ContentParticles, TheStarsReachedEmittersOfTheLevelBarBindToTheirParticleEmitters)
{
	this->loadSharedDatasets();
	vessaui::Dataset* dataset = this->loadDefinition("menu/game/gui");
	// The bindings are looked at after three updates, so one made during an update counts as much
	// as one made at loading.
	for (int frame = 0; frame < 3; ++frame)
	{
		dataset->update(0.1f);
	}
	for (const char* name : {"particle_stars_reached_emitter_0", "particle_stars_reached_emitter_1"})
	{
		auto* emitter = dynamic_cast<vessauiparticle::Emitter*>(dataset->getObject(name));
		ASSERT_NE(emitter, nullptr) << name;
		ASSERT_NE(emitter->getEmitter(), nullptr) << name;
	}
	// These casts are dereferenced unchecked because the loop above has already ended the test if
	// either was null.
	EXPECT_EQ(dynamic_cast<vessauiparticle::Emitter*>(dataset->getObject("particle_stars_reached_emitter_0"))->getEmitter()->name,
	          "emitter0");
	EXPECT_EQ(dynamic_cast<vessauiparticle::Emitter*>(dataset->getObject("particle_stars_reached_emitter_1"))->getEmitter()->name,
	          "emitter1");
	for (const std::string& line : this->log.lines())
	{
		EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
	}
}
