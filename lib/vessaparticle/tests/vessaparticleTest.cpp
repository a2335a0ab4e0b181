/*
 * Checks the particle library's global state through its public functions: the affector factories,
 * the texture cache, the system cache, and start-up and shut-down. The fixture initialises the
 * library before each test and destroys it afterwards, so registrations and cached entries do not
 * carry over. Cache hits are told from real loads in two ways: by comparing pointers and by
 * counting the "Loading system" lines in the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ParticleFixture.h"
#include "support/ThrownMessage.h"
#include "vessa/Texture.h"
#include "vessaparticle/Affector.h"
#include "vessaparticle/Affectors.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"

using support::thrownMessage;
using vessaparticle::Affector;
using vessaparticle::System;

namespace
{
	class vessaparticleTest : public support::ParticleTest
	{
	protected:
		// Counts the log lines that equal the load message exactly, so the path must be spelled as
		// it was passed to loadSystem. Clearing the log restarts the count.
		int loads(const std::string& filename)
		{
			int count = 0;
			for (const dstr& line : this->log.lines("vessaparticle"))
			{
				count += (line == "Loading system: " + filename ? 1 : 0);
			}
			return count;
		}
	};

	// Its address differs from that of the built-in factories, so a lookup shows which
	// registration is in force.
	Affector* probeFactory(const dstr& name)
	{
		return new Affector(name);
	}
} // namespace

TEST_F(vessaparticleTest, StartUpWritesItsVersionAndRegistersTheTwelveKinds)
{
	EXPECT_TRUE(this->log.contains("[vessaparticle] Initializing VessaParticle: 2.2.0"));
	std::vector<std::string> names;
	for (const dstr& name : vessaparticle::getAffectorTypeNames())
	{
		names.push_back(name);
	}
	// The vector comparison also fixes the order, which is alphabetical here; a new kind must be
	// added at its sorted place.
	EXPECT_EQ(names, (std::vector<std::string>{"Attractor", "CallbackAffector", "ColorChanger", "ColorChangerTimed", "ForceField",
	                                           "LinearForce", "Resizer", "ResizerTimed", "Revolutor", "Rotator", "Scaler", "ScalerTimed"}));
	// Each name makes the kind of the same name.
	std::unique_ptr<Affector> made(vessaparticle::findAffectorFactory("ResizerTimed")("probe"));
	EXPECT_NE(dynamic_cast<vessaparticle::Affectors::ResizerTimed*>(made.get()), nullptr);
	EXPECT_EQ(made->name, "probe");
	EXPECT_EQ(vessaparticle::findAffectorFactory("scaler"), nullptr) << "names are case-sensitive";
}

TEST_F(vessaparticleTest, ADuplicateFactoryNameThrowsAndKeepsTheFirst)
{
	vessaparticle::AffectorFactory first = vessaparticle::findAffectorFactory("Scaler");
	std::string message = thrownMessage<dorvik::_Exception>([] { vessaparticle::registerAffectorFactory("Scaler", &probeFactory); });
	// The 15 characters are the tag and the colon after it. What stands between the colon and the
	// closing bracket is left unchecked, and the next line searches for the rest of the message.
	EXPECT_EQ(message.substr(0, 15), "[vessaparticle:");
	EXPECT_NE(message.find("] Affector Factory 'Scaler' already exists!"), std::string::npos) << message;
	EXPECT_EQ(vessaparticle::findAffectorFactory("Scaler"), first);
	vessaparticle::registerAffectorFactory("Probe", &probeFactory);
	EXPECT_EQ(vessaparticle::findAffectorFactory("Probe"), &probeFactory);
}

TEST_F(vessaparticleTest, TheTextureCacheHandsOutOneEntryPerPath)
{
	this->writePng("sparks/a.png", vessa::Color::Red);
	vessaparticle::TextureEntry* entry = vessaparticle::loadTexture("sparks/a.png", false);
	ASSERT_NE(entry, nullptr);
	EXPECT_TRUE(entry->cached) << "every entry is cached whatever the caller asked";
	EXPECT_EQ(entry->filename, "sparks/a.png");
	// The second call passes the other flag value and still gets the same entry, so the flag is
	// not part of the cache key.
	EXPECT_EQ(vessaparticle::loadTexture("sparks/a.png", true), entry);
	EXPECT_EQ(entry->texture->getLoadMode(), vessa::Texture::LoadMode::Async);
	EXPECT_EQ(entry->texture->getType(), vessa::Texture::Type::Immutable);
	EXPECT_EQ(this->render->getTextures().size(), 1);

	// A path the render system cannot make is not cached, so a later call tries again.
	EXPECT_EQ(vessaparticle::loadTexture("sparks/b.png", true), nullptr);
	// The file appears only after the failed call; had the failure been remembered, the next call
	// would return null again.
	this->writePng("sparks/b.png", vessa::Color::Blue);
	vessaparticle::TextureEntry* later = vessaparticle::loadTexture("sparks/b.png", true);
	ASSERT_NE(later, nullptr);
	EXPECT_NE(later, entry);
}

TEST_F(vessaparticleTest, SystemsAreCachedByNameOrElseByFile)
{
	this->writePng("particles/fire.png", vessa::Color::Red);
	std::string fire = this->copySystem("fire.particle");
	std::string timed = this->copySystem("timed.particle");
	std::unique_ptr<System> a(vessaparticle::loadSystem(fire));
	std::unique_ptr<System> b(vessaparticle::loadSystem(fire));
	EXPECT_EQ(this->loads(fire), 1) << "the file is read once";
	ASSERT_NE(a, b);
	// Spaces, emitters and affectors must differ between the copies, since each unique_ptr deletes
	// its own system. Only the texture entries below are shared.
	EXPECT_NE(a->spaces[0], b->spaces[0]);
	EXPECT_NE(a->spaces[0]->emitters[0], b->spaces[0]->emitters[0]);
	EXPECT_NE(a->affectors[0], b->affectors[0]);
	EXPECT_EQ(a->textures["fire.png"], b->textures["fire.png"]) << "copies share the texture entries";
	EXPECT_EQ(a->spaces[0]->emitters[0]->texture, b->spaces[0]->emitters[0]->texture);

	// The same file under two names is loaded once per name; a name already cached wins over the file.
	std::unique_ptr<System> c(vessaparticle::loadSystem(fire, "campfire"));
	std::unique_ptr<System> d(vessaparticle::loadSystem(fire, "torch"));
	// One load for the unnamed call, one for "campfire" and one for "torch" make 3.
	EXPECT_EQ(this->loads(fire), 3);
	std::unique_ptr<System> e(vessaparticle::loadSystem(timed, "torch"));
	// "torch" is already cached, so timed.particle is never opened and the caller gets a copy of
	// the fire system, as its filename shows.
	EXPECT_EQ(this->loads(timed), 0);
	EXPECT_EQ(e->filename, fire);
	// The name comes from the file path without its extension, not from the cache name "torch".
	EXPECT_EQ(e->name, "particles/fire");
}

TEST_F(vessaparticleTest, AFailedLoadPassesItsErrorAndCachesNothing)
{
	std::string broken = this->copySystem("unknown_affector.particle");
	// The second attempt matters: it has to read the file and throw again, which gives the two
	// load lines counted below.
	for (int attempt = 0; attempt < 2; ++attempt)
	{
		EXPECT_NE(thrownMessage<dorvik::_Exception>([&] { delete vessaparticle::loadSystem(broken); })
		              .find("Affector type 'Gravity does not exist!"),
		          std::string::npos);
	}
	EXPECT_EQ(this->loads(broken), 2) << "the failed system was not cached";
}

TEST_F(vessaparticleTest, ClearingTheCacheUnloadsTexturesAndForgetsSystems)
{
	this->writePng("particles/fire.png", vessa::Color::Red);
	std::string fire = this->copySystem("fire.particle");
	std::unique_ptr<System> before(vessaparticle::loadSystem(fire));
	vessaparticle::TextureEntry* entry = before->textures["fire.png"];
	ASSERT_NE(entry, nullptr);
	before->update(0.5f);
	before->spaces[0]->draw(mvec2(), vessa::Color::White);
	ASSERT_TRUE(entry->texture->isLoaded()) << "drawing loads the texture";

	// Emptying the log here drops the first load line, so the reload below counts as 1 and the
	// cache message is the only line expected.
	this->log.clear();
	vessaparticle::clearCache();
	EXPECT_EQ(this->log.lines("vessaparticle"), std::vector<dstr>{"clearing cache"});
	EXPECT_FALSE(entry->texture->isLoaded());
	ASSERT_EQ(this->render->getTextures().size(), 1) << "the texture object stays";

	std::unique_ptr<System> after(vessaparticle::loadSystem(fire));
	EXPECT_EQ(this->loads(fire), 1) << "the file is read again";
	// Clearing unloads the texture but keeps its entry, so pointers held by systems handed out
	// earlier still match those of newly loaded ones.
	EXPECT_EQ(after->textures["fire.png"], entry) << "the same entry comes back";
	EXPECT_EQ(before->spaces[0]->emitters[0]->texture, entry->texture) << "handed-out copies stay valid";

	// The emitter loads the texture again when it draws.
	before->spaces[0]->draw(mvec2(), vessa::Color::White);
	EXPECT_TRUE(entry->texture->isLoaded());
}

TEST_F(vessaparticleTest, ShutDownDestroysTheCachedTextures)
{
	this->writePng("a.png", vessa::Color::Red);
	ASSERT_NE(vessaparticle::loadTexture("a.png", false), nullptr);
	this->log.clear();
	vessaparticle::destroy();
	EXPECT_EQ(this->log.lines("vessaparticle"), std::vector<dstr>{"Destroying VessaParticle."});
	EXPECT_EQ(this->render->getTextures().size(), 0);
	// Shut-down empties the factory table too, so a built-in name is found again only after
	// another init.
	EXPECT_EQ(vessaparticle::findAffectorFactory("Scaler"), nullptr);
	vessaparticle::init(); // for the fixture's own shut-down
}
