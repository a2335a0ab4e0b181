/*
 * Checks how an interactable finds its definition, reports where it is used from and runs its
 * activation script. The fixture adds a DefinitionWorld to the running map of ActionsTest and
 * gives that map the folder "maps/kitchen", where the tests write their Lua files. A test then
 * puts a bare file name into activationScript, calls activate() and compares the return value,
 * activationLocks, the calls logged from Lua and the sonra players. SilentAudio has to exist
 * before a test touches sonra::manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dorvik/Mutex.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "sonra/AudioManager.h"
#include "sonra/Category.h"
#include "sonra/Enumerations.h"
#include "sonra/Player.h"
#include "sonra/Sound.h"
#include "sonra/sonra.h"
#include "strova/Factory.h"
#include "strova/Variable.h"
#include "support/ActionsFixture.h"
#include "support/DefinitionWorld.h"
#include "support/LogCapture.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/Interactable.h"

// Interactables: where they are used from, whether they can be activated, and the activation.
namespace tarvos::test
{
	namespace
	{
		using ludra::Position2;

		// A short mono 16-bit PCM WAV file.
		std::string silentWav()
		{
			// Gives the lowest bytes of the value, least significant first, as WAV headers need:
			// le(8000, 4) yields 40 1F 00 00.
			auto le = [](uint32_t value, int bytes)
			{
				std::string out;
				for (int i = 0; i < bytes; ++i)
				{
					out += (char)((value >> (8 * i)) & 0xFF);
				}
				return out;
			};
			// 64 zero bytes are 32 samples of two bytes, 4 ms at 8000 samples per second.
			const std::string samples(64, '\0');
			// The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format
			// chunk and 8 for the data header make 36, plus 64 bytes of samples is 100. The byte
			// rate of 16000 is 8000 samples of 2 bytes.
			return "RIFF" + le(36 + (uint32_t)samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
			       le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le((uint32_t)samples.size(), 4) + samples;
		}

		// The silent audio back-end with the sound "creak" for the object's life.
		class SilentAudio
		{
		public:
			SilentAudio()
			{
				std::filesystem::create_directories("sounds");
				// The temporary stream closes at the end of this statement, so the file is
				// complete before createSound names it.
				std::ofstream("sounds/creak.wav", std::ios::binary) << silentWav();
				sonra::init(nullptr, sonra::AudioSystemType::Disabled, false, 0.01f, "");
				sonra::manager->createCategory("sfx", sonra::BufferMode::Full, sonra::SourceMode::Disk);
				// Held to the end of the constructor, so it covers the creation of the sound.
				dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
				sonra::manager->createSound("sounds/creak.wav", "sfx", "");
			}
			~SilentAudio() { sonra::destroy(); }
			// A copy would run the destructor twice and destroy sonra a second time.
			SilentAudio(const SilentAudio&) = delete;
			SilentAudio& operator=(const SilentAudio&) = delete;
		};

		class InteractableTest : public ActionsTest
		{
		protected:
			std::unique_ptr<DefinitionWorld> world;

			void SetUp() override
			{
				// The base is set up first and torn down last, so the world lives wholly inside
				// the base's set-up.
				ActionsTest::SetUp();
				this->world = std::make_unique<DefinitionWorld>();
				this->running->map->filepath = "maps/kitchen";
			}

			void TearDown() override
			{
				this->world.reset();
				ActionsTest::TearDown();
			}

			// Makes an object named like "door_1" and looks up its definition by dataName. An
			// unknown definition still gives an object, with a null interactableData.
			std::unique_ptr<game::Interactable> interactable(const dstr& definition)
			{
				auto object = std::make_unique<game::Interactable>();
				object->id = definition + "_1";
				object->dataName = definition;
				object->_resolveDataObject();
				return object;
			}
		};
	} // namespace

	TEST_F(InteractableTest, NamesMembersAndDefaults)
	{
		game::Interactable object;
		EXPECT_EQ(object.getClassName(), "tarvos::game::Interactable");
		EXPECT_EQ(object.getTypeName(), "tarvos::game::Interactable");
		EXPECT_EQ(object.getLuaClassName(), "tarvos.game.Interactable");
		EXPECT_EQ(object.getLuaMetatableName(), "tarvos.game.Interactable.__class_metatable");
		EXPECT_EQ(object.activationNode, nullptr);
		EXPECT_EQ(object.activationScript, "");
		EXPECT_EQ(object.activationLocks, 0);
		EXPECT_EQ(object.interpreter->owner, &object);

		darray<dstr> names;
		for (strova::Variable* member : object.getVariables())
		{
			names.add(member->name);
			// getVariables() hands its members to the caller, who has to delete them.
			delete member;
		}
		darray<dstr> mapObjectNames;
		game::MapObject plain;
		for (strova::Variable* member : plain.getVariables())
		{
			mapObjectNames.add(member->name);
			delete member;
		}
		// The comparison includes the order: the inherited members come first, then these three.
		mapObjectNames.add("activationNode");
		mapObjectNames.add("activationScript");
		mapObjectNames.add("activationLocks");
		EXPECT_EQ(names, mapObjectNames);

		std::unique_ptr<strova::Serializable> created(strova::Factory::create("tarvos::game::Interactable"));
		EXPECT_NE(dynamic_cast<game::Interactable*>(created.get()), nullptr);
	}

	TEST_F(InteractableTest, ResolvesUnderItsOwnTypeKeyAndRefusesAnotherClass)
	{
		auto door = interactable("door");
		// The definition is reachable through four pointers of different types, and one resolve
		// has to set them all to the same object.
		EXPECT_EQ(door->interactableData, world->interactable("door"));
		EXPECT_EQ(door->mapObjectData, world->interactable("door"));
		EXPECT_EQ(door->viewableData, world->interactable("door"));
		EXPECT_EQ(door->data, world->interactable("door"));

		// A plain map-object definition found under the key "Interactable" is refused.
		support::LogCapture log;
		// Answers every lookup with a plain data::MapObject, whatever key and name are asked for.
		// The object is static, so the returned pointer outlives the call.
		class PlainMap : public game::Map
		{
		public:
			data::MapObject* findMapObjectData(const dstr&, const dstr&) const override
			{
				static data::MapObject plain;
				return &plain;
			}
		} plainMap;
		door->_setMap(&plainMap);
		door->_resolveDataObject();
		// The map is declared after the door and destroyed before it, so the door must let go of
		// it here.
		door->_setMap(nullptr);
		// The failed cast also clears the pointers that the first resolve had filled.
		EXPECT_EQ(door->interactableData, nullptr);
		EXPECT_EQ(door->mapObjectData, nullptr);
		EXPECT_EQ(door->data, nullptr);
		EXPECT_EQ(log.lines("tarvos"), (std::vector<dstr>{"WARNING: Found Interactable 'door', but type cast is wrong!"}));

		auto missing = interactable("gate");
		EXPECT_EQ(missing->interactableData, nullptr);
	}

	TEST_F(InteractableTest, ActivationPositionIsTheNodesWhenThereIsOne)
	{
		auto door = interactable("door");
		door->setMapPosition(Position2(40, 80));
		EXPECT_EQ(door->getActivationMapPosition(), Position2(40, 80));
		ludra::pather::Graph graph;
		door->activationNode = graph.createNode(Position2(40, 95), "door_front");
		ASSERT_NE(door->activationNode, nullptr);
		EXPECT_EQ(door->getActivationMapPosition(), Position2(40, 95));
		// The graph goes out of scope before the door does, so the node is dropped first.
		door->activationNode = nullptr;
	}

	TEST_F(InteractableTest, CanActivateByItsOwnVisibilityAndAlpha)
	{
		auto door = interactable("door");
		game::MapObject owner;
		door->owner = &owner;
		struct Case
		{
			bool visible;
			unsigned char alpha;
			bool ownerVisible;
			bool result;
		};
		// Alpha 1 is still enough and alpha 0 is not. The last row shows that a hidden owner does
		// not stop the activation.
		const Case cases[] = {
		    {true, 255, true, true}, {true, 1, true, true}, {false, 255, true, false}, {true, 0, true, false}, {true, 255, false, true},
		};
		for (const Case& c : cases)
		{
			door->visible = c.visible;
			door->alpha = c.alpha;
			owner.visible = c.ownerVisible;
			// The cast prints alpha as a number; an unsigned char would be streamed as a
			// character.
			EXPECT_EQ(door->canActivate(), c.result) << c.visible << " " << (int)c.alpha << " " << c.ownerVisible;
		}
	}

	TEST_F(InteractableTest, WithoutScriptNothingHappens)
	{
		SilentAudio audio;
		auto door = interactable("door");
		EXPECT_FALSE(door->activate());
		EXPECT_EQ(door->activationLocks, 0);
		EXPECT_EQ(sonra::manager->getPlayers().size(), 0);
	}

	TEST_F(InteractableTest, SuccessfulActivationLocksOnceAndPlaysTheSoundOnce)
	{
		SilentAudio audio;
		writeFile("maps/kitchen/open_door.lua", "log('opened ' .. tostring(test_marker))");
		// Set on the map's table but read by the script as a plain global, which shows that the
		// script runs in the map's environment.
		ASSERT_EQ(this->run("test_map.test_marker = 'in map'"), "");
		auto door = interactable("door");
		// The sound goes the way of the door's map.
		door->_setMap(this->running->map);
		door->activationScript = "open_door.lua";
		EXPECT_TRUE(door->activate());
		EXPECT_EQ(calls(), "opened in map");
		EXPECT_EQ(door->activationLocks, 1);
		// Detached once the activation is done; the checks below need only the player.
		door->_setMap(nullptr);
		// Keeps the list and its player from changing under the checks that follow.
		dorvik::Mutex::ScopeLock held(&sonra::manager->getMutex());
		ASSERT_EQ(sonra::manager->getManagedPlayers().size(), 1);
		sonra::Player* player = sonra::manager->getManagedPlayers()[0];
		EXPECT_EQ(player->getSound()->getName(), "creak");
		EXPECT_FALSE(player->isLooping());
		EXPECT_EQ(player->_getGain(), 1.0f);
		EXPECT_EQ(player->_getFadeSpeed(), 0.0f);
	}

	TEST_F(InteractableTest, SuccessWithoutSoundNamePlaysNothing)
	{
		SilentAudio audio;
		writeFile("maps/kitchen/hatch.lua", "log('hatch')");
		auto hatch = interactable("hatch");
		hatch->activationScript = "hatch.lua";
		// Each success adds one to whatever is there, so two activations lead from -2 to 0.
		hatch->activationLocks = -2;
		EXPECT_TRUE(hatch->activate());
		EXPECT_TRUE(hatch->activate());
		EXPECT_EQ(hatch->activationLocks, 0);
		EXPECT_EQ(calls(), "hatch,hatch");
		EXPECT_EQ(sonra::manager->getPlayers().size(), 0);
	}

	TEST_F(InteractableTest, FailingScriptsActivateNothing)
	{
		SilentAudio audio;
		// The call logged before the error stays logged, yet the activation counts as failed.
		writeFile("maps/kitchen/broken.lua", "log('before') error('jammed')");
		writeFile("maps/kitchen/bad_syntax.lua", "log(");
		struct Case
		{
			const char* script;
			const char* calls;
		};
		// One script fails while running, one does not compile, and one has no file at all.
		const Case cases[] = {{"broken.lua", "before"}, {"bad_syntax.lua", ""}, {"missing.lua", ""}};
		for (const Case& c : cases)
		{
			// The Lua table outlives a loop pass, so it is emptied to keep one case's calls out of
			// the next.
			ASSERT_EQ(this->run("calls = {}"), "");
			auto door = interactable("door");
			door->activationScript = c.script;
			EXPECT_FALSE(door->activate()) << c.script;
			EXPECT_EQ(door->activationLocks, 0) << c.script;
			EXPECT_EQ(calls(), c.calls) << c.script;
		}
		EXPECT_EQ(sonra::manager->getPlayers().size(), 0);
	}

	TEST_F(InteractableTest, WithoutARunningMapTheScriptDoesNotRun)
	{
		writeFile("maps/kitchen/open_door.lua", "log('opened')");
		auto door = interactable("hatch");
		door->activationScript = "open_door.lua";
		gameState = nullptr;
		EXPECT_FALSE(door->activate());
		// A map without a folder is no running level either.
		gameState = this->running.get();
		// The script file still exists, but without the map's folder the activation is refused
		// before anything runs.
		this->running->map->filepath = "";
		EXPECT_FALSE(door->activate());
		EXPECT_EQ(door->activationLocks, 0);
		EXPECT_EQ(calls(), "");
		const dstr line = "Cannot run activation script 'open_door.lua' of 'hatch_1': no map is running!";
		// One warning for each of the two refused activations, naming the object by its id.
		EXPECT_EQ(tarvosLines("Cannot run activation script"), (darray<dstr>{line, line}));
	}
} // namespace tarvos::test
