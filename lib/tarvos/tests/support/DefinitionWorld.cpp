/*
 * Writes a small, fixed set of animation, map object and interactable definitions as XML files,
 * loads them into its own data manager and makes that the framework's global one. The XML is
 * composed from the inside out: member helpers feed object elements, and those feed an array file
 * per definition kind. The constructor writes, loads, indexes and then swaps the global pointer;
 * the destructor swaps it back and empties the static test doubles. Those statics are shared by
 * the map, its owner and the tests, so two worlds alive together would disturb each other.
 */
#include "support/DefinitionWorld.h"

#include <gtest/gtest.h>

#include "dorvik/Log.h"
#include "ludra/pather/Path.h"
#include "support/DataFiles.h"
#include "support/DataLoading.h"
#include "tarvos/tarvos.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/MapObject.h"

namespace tarvos::test
{
	// The doubles are static so that the nested map and owner classes can read them without a
	// pointer to the world. Their values outlive an instance, which is why the destructor resets
	// them.
	game::MapObject* DefinitionWorld::hovered = nullptr;
	game::MapObject* DefinitionWorld::selected = nullptr;
	// Owned by the world while it waits here. Once findPath() has handed it out, the destructor no
	// longer deletes it.
	ludra::pather::Path* DefinitionWorld::nextPath = nullptr;
	darray<dstr> DefinitionWorld::pathSearches;

	namespace
	{
		// The members must be finished XML, since nothing is escaped here; several are passed by
		// joining their strings.
		dstr object(const dstr& className, const dstr& members)
		{
			return "<Object name=\"" + className + "\">" + members + "</Object>";
		}

		dstr text(const dstr& name, const dstr& value)
		{
			return xmlMember(name, "81", value);
		}

		// Takes the value as a string, so a fraction such as "0.5" reaches the file exactly as the
		// caller spelled it.
		dstr number(const dstr& name, const dstr& value)
		{
			return xmlMember(name, "21", value);
		}

		dstr integer(const dstr& name, const dstr& value)
		{
			return xmlMember(name, "5", value);
		}

		dstr flag(const dstr& name, bool value)
		{
			return xmlMember(name, "41", value ? "true" : "false");
		}

		// A position is no plain value attribute but an element that wraps a nested object, so it
		// can't go through xmlMember(). size(40, 60) yields the members x = 40 and y = 60.
		dstr size(int width, int height)
		{
			return "<v name=\"size\" type=\"61\"><Object name=\"ludra::Position2\">" + integer("x", dorvik::format("%d", width)) +
			       integer("y", dorvik::format("%d", height)) + "</Object></v>";
		}

		// The duration covers the whole run of frames, not one frame: "walk" has 6 frames in
		// "0.6", so 0.1 s for each.
		dstr frames(const dstr& name, const dstr& base, int count, const dstr& duration, int loops, bool useDirection)
		{
			return object("tarvos::data::FrameAnimation", text("name", name) + text("imageBaseName", base) +
			                                                  integer("frames", dorvik::format("%d", count)) +
			                                                  number("duration", duration) + integer("loops", dorvik::format("%d", loops)) +
			                                                  flag("useDirection", useDirection));
		}
	} // namespace

	// The order matters: files before loading, loading before indexing, and the global pointer
	// moves last, when the definitions are complete.
	DefinitionWorld::DefinitionWorld()
	{
		// The entries differ on purpose: "idle" and "idle_twice" share an image base but not their
		// count, duration and loops, "wave" ignores the direction, and "still" has no frames at
		// all.
		folder.write(
		    "data/frame_animations.svx",
		    ludra::test::xmlArrayFile(frames("idle", "cook_idle", 4, "1", -1, true) + frames("idle_twice", "cook_idle", 2, "0.5", 2, true) +
		                              frames("idle_alt", "cook_alt", 2, "1", -1, true) + frames("walk", "cook_walk", 6, "0.6", -1, true) +
		                              frames("wave", "cook_wave", 3, "0.3", 1, false) + frames("still", "statue", 0, "1", -1, true)));
		folder.write("data/particle_animations.svx",
		             ludra::test::xmlArrayFile(
		                 object("tarvos::data::ParticleAnimation", text("name", "steam") + text("particleFilename", "steam.xml")) +
		                 object("tarvos::data::ParticleAnimation", text("name", "dust") + text("particleFilename", "dust.xml"))));
		// "cook" names all four animations, "crate" names none, and "runner" gives neither a size
		// nor an animation, so tests can compare full and sparse definitions.
		folder.write("data/map_objects.svx",
		             ludra::test::xmlArrayFile(
		                 object("tarvos::data::MapObject",
		                        text("name", "cook") + text("imageBaseName", "cook") + size(40, 60) + integer("offsetZ", "10") +
		                            text("idleFrameAnimationName", "idle") + text("idleParticleAnimationName", "steam") +
		                            text("moveFrameAnimationName", "walk") + text("moveParticleAnimationName", "dust")) +
		                 object("tarvos::data::MapObject", text("name", "crate") + text("imageBaseName", "crate") + size(31, 21)) +
		                 object("tarvos::data::MapObject", text("name", "runner") + text("imageBaseName", "runner") +
		                                                       number("moveSpeed", "0.5") + flag("supportedDir8", true))));
		folder.write(
		    "data/interactables.svx",
		    ludra::test::xmlArrayFile(object("tarvos::data::Interactable",
		                                     text("name", "door") + text("imageBaseName", "door") + text("activationSoundName", "creak")) +
		                              object("tarvos::data::Interactable", text("name", "hatch") + text("imageBaseName", "hatch"))));
		// The loader reports every member the small files leave out.
		const bool output = dorvik::Log::outputEnabled;
		// The former setting is saved above and put back after loading, so a test that had already
		// silenced the log stays silent.
		dorvik::Log::outputEnabled = false;
		OpenDataManager loader;
		// The names match the files written above, without folder and extension. EXPECT is used
		// because ASSERT returns from the function, which a constructor doesn't allow; a failed
		// load is reported and the log setting is still restored.
		EXPECT_TRUE(loader._loadArrayOrFolder("frame_animations", this->definitions.frameAnimations));
		EXPECT_TRUE(loader._loadArrayOrFolder("particle_animations", this->definitions.particleAnimations));
		EXPECT_TRUE(loader._loadArrayOrFolder("map_objects", this->definitions.mapObjects));
		EXPECT_TRUE(loader._loadArrayOrFolder("interactables", this->definitions.interactables));
		dorvik::Log::outputEnabled = output;
		// Runs after the arrays are filled, so that the index covers every loaded definition.
		this->definitions.indexMapObjects();
		// Remembered before the swap, even when it is null, so that the destructor can restore
		// exactly what was there.
		this->previousDataManager = dataManager;
		dataManager = &this->definitions;
		this->worldMap = std::make_unique<PathMap>();
		// The map gets a plain pointer to a member. The owner is declared before the map and so is
		// destroyed after it.
		this->worldMap->setOwner(&this->owner);
	}

	// Each search is written down, whether or not a path is waiting: from 1,2 to 3,4 it adds
	// "1,2>3,4".
	ludra::pather::Path* DefinitionWorld::PathMap::findPath(const ludra::Position2& start, const ludra::Position2& target)
	{
		pathSearches.add(start.toString() + ">" + target.toString());
		// Taken out before the member is cleared, so one path answers one search; the next search
		// gets null unless a test sets a new path.
		ludra::pather::Path* result = nextPath;
		nextPath = nullptr;
		return result;
	}

	// This body runs before the members are destroyed, so the global pointer has left the
	// definitions by the time they go.
	DefinitionWorld::~DefinitionWorld()
	{
		hovered = nullptr;
		selected = nullptr;
		// Frees a path that no search has asked for; deleting null does nothing.
		delete nextPath;
		nextPath = nullptr;
		pathSearches.clear();
		// Static state of the object class that a test may have filled; left in place, it would
		// change the speeds in later tests.
		game::MapObject::directionSpeedFactors.clear();
		dataManager = this->previousDataManager;
	}

	// This and the lookups below ask the world's own definitions, not the global pointer, so they
	// keep working if a test redirects that.
	data::MapObject* DefinitionWorld::mapObject(const dstr& name) const
	{
		return this->definitions.findMapObject(name);
	}

	data::Interactable* DefinitionWorld::interactable(const dstr& name) const
	{
		return this->definitions.findInteractable(name);
	}

	data::FrameAnimation* DefinitionWorld::frameAnimation(const dstr& name) const
	{
		return this->definitions.findFrameAnimation(name);
	}

	data::ParticleAnimation* DefinitionWorld::particleAnimation(const dstr& name) const
	{
		return this->definitions.findParticleAnimation(name);
	}
} // namespace tarvos::test
