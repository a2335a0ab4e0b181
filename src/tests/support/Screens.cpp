/*
 * Numbers the screens of the roads table, prepares and plays a road through a running game, and
 * decides when a screen has come to rest. playRoad plants the start's files, starts the game, then
 * plays each screen's steps and calls settle where a still picture is wanted. settle steps the
 * game frame by frame and compares snapshots, each a list of hashes of what the shown objects look
 * like. Snapshots walk the object trees from shownRoots, which reads the global scene manager
 * afresh on each call, so nothing about contexts is kept between frames. The step makers poll the
 * same scene manager or the driver until a condition holds or their frame limit is reached.
 */
#include "support/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "dorvik/Array.h"
#include "vantor/Context.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/RenderSystem.h"
#include "vessa/Texture.h"
#include "vessa/vessa.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaui/Animator.h"
#include "vessaui/ImageBox.h"
#include "vessaui/LabelBase.h"
#include "vessaui/Object.h"
#include "vessauiparticle/Base.h"

namespace screens
{
	std::vector<Place> places()
	{
		std::vector<Place> result;
		// Counts on across the roads: if the first road has three screens, the second road's first
		// screen is number 4 with an id starting "04-".
		int number = 0;
		for (const Road& road : roads())
		{
			for (size_t i = 0; i < road.screens.size(); ++i)
			{
				++number;
				char id[16];
				std::snprintf(id, sizeof(id), "%02d-", number);
				result.push_back({&road, i, number, id + road.screens[i].name});
			}
		}
		return result;
	}

	const Place* findPlace(const std::string& idOrName)
	{
		// Built once and kept for the life of the process, so the returned pointers stay valid. An
		// id is unique by its number; of several screens sharing a name the first in table order
		// is found.
		static const std::vector<Place> all = places();
		for (const Place& place : all)
		{
			if (place.id == idOrName || place.screen().name == idOrName)
			{
				return &place;
			}
		}
		return nullptr;
	}

	driver::Options options(const Start& start, const std::string& language, int width, int height)
	{
		driver::Options result;
		// The window size is one value, width and height parted by a tab, as in "1280\t720". The
		// road's own keys go after these three.
		result.config = {
		    {"DebugLogging", "1"}, {"Localization", language}, {"Resolution", std::to_string(width) + "\t" + std::to_string(height)}};
		result.config.insert(result.config.end(), start.config.begin(), start.config.end());
		result.allowedLogLines = start.allowedLogLines;
		return result;
	}

	void plant(driver::GameDriver& game, const Start& start)
	{
		std::vector<std::pair<std::string, std::string>> files = start.files;
		if (!start.profile.empty())
		{
			// Added last, so the profile is what remains if the start's files also hold a
			// profile.cfg: each write truncates the file before it.
			files.emplace_back("profile.cfg", start.profile);
		}
		for (const auto& [name, bytes] : files)
		{
			// Does nothing when the folder is there already; without it the stream could not
			// create a file in a missing folder.
			std::filesystem::create_directories(game.userFolder());
			std::ofstream(game.userFolder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
		}
	}

	std::vector<std::pair<std::string, vessaui::Object*>> shownRoots()
	{
		std::vector<std::pair<std::string, vessaui::Object*>> result;
		if (vantor::sceneManager == nullptr)
		{
			return result;
		}
		for (vantor::Context* top : vantor::sceneManager->getContexts())
		{
			// A hidden top context hides its menus too, so the whole group is skipped, whatever
			// the menus' own flags say.
			if (top == nullptr || !top->isVisible())
			{
				continue;
			}
			darray<vantor::Context*> shown = darray<vantor::Context*>{top};
			for (vantor::Context* menu : top->getAllMenus())
			{
				// Shown when it and every owner up to the top are.
				bool visible = menu->isVisible();
				// Climbs from the menu towards the top context and stops at the first hidden
				// owner. The top itself was checked above, so the climb need not include it.
				for (vantor::Context* owner = menu->owner; visible && owner != nullptr && owner != top; owner = owner->owner)
				{
					visible = owner->isVisible();
				}
				if (visible)
				{
					shown.add(menu);
				}
			}
			for (vantor::Context* each : shown)
			{
				// A context without a root has nothing to walk, and callers use the root without a
				// null check.
				if (each->getRoot() != nullptr)
				{
					result.emplace_back(each->getName().c_str(), each->getRoot());
				}
			}
		}
		return result;
	}

	vantor::Context* findContext(const std::string& name)
	{
		if (vantor::sceneManager == nullptr)
		{
			return nullptr;
		}
		for (vantor::Context* top : vantor::sceneManager->getContexts())
		{
			if (top == nullptr)
			{
				continue;
			}
			// Hidden contexts are searched as well, so a result says nothing about visibility;
			// shown and hidden check that themselves.
			for (vantor::Context* each : darray<vantor::Context*>{top} + top->getAllMenus())
			{
				if (each->getName() == name.c_str())
				{
					return each;
				}
			}
		}
		return nullptr;
	}

	driver::Step shown(const std::string& context, int frameLimit)
	{
		return {"wait for " + context + " to show", [=](driver::GameDriver& game)
		        {
			        // The context is looked up anew at every poll, because it may not exist yet
			        // when the wait begins.
			        return game.waitUntil(
			            [&]()
			            {
				            // An endless glow keeps a menu "waiting for its animation": input decides.
				            vantor::Context* found = findContext(context);
				            return found != nullptr && found->isVisible() && found->inputAllowed;
			            },
			            context + " shown", frameLimit);
		        }};
	}

	driver::Step hidden(const std::string& context, int frameLimit)
	{
		return {"wait for " + context + " to hide", [=](driver::GameDriver& game)
		        {
			        return game.waitUntil(
			            [&]()
			            {
				            vantor::Context* found = findContext(context);
				            // A context that no longer exists counts as hidden, so a menu
				            // destroyed on closing ends the wait as well.
				            return found == nullptr || !found->isVisible();
			            },
			            context + " hidden", frameLimit);
		        }};
	}

	driver::Step opaque(const std::string& dataset, const std::string& object, int frameLimit)
	{
		return {"wait for " + dataset + ":" + object + " at full view", [=](driver::GameDriver& game)
		        {
			        return game.waitUntil(
			            [&]()
			            {
				            vessaui::Object* found = game.findObject(dataset, object);
				            // The derived values include the parents' state, so an object that is
				            // opaque itself inside a panel still fading in does not pass.
				            return found != nullptr && found->isDerivedVisible() && found->getDerivedAlpha() == 255;
			            },
			            dataset + ":" + object + " at full view", frameLimit);
		        }};
	}

	namespace
	{
		bool endlessAnimator(const vessaui::Animator* animator)
		{
			// A negative period count is what marks an animation as endless here; a disabled or
			// sleeping animator moves nothing and does not count.
			return animator->isEnabled() && animator->isAwake() && animator->getPeriods() < 0.0f;
		}

		// An animation without an end drives the object: a static animator child or a dynamic one.
		bool drivenEndlessly(const vessaui::Object* object)
		{
			for (const vessaui::Animator* animator : object->getChildAnimators())
			{
				if (endlessAnimator(animator))
				{
					return true;
				}
			}
			for (const vessaui::Animator* animator : object->getDynamicAnimators())
			{
				if (endlessAnimator(animator))
				{
					return true;
				}
			}
			return false;
		}

		enum class Particles
		{
			None,
			// An emitter without an end, running: a designed decoration.
			Endless,
			// A burst (a few loops) not over yet.
			Burst,
			// Particles drawn by a disabled object, whose system no longer moves them.
			Frozen
		};

		// Sorts an object by its emitters: collect leaves endless ones out of the comparison,
		// while bursts and frozen particles keep a screen from settling.
		Particles particlesOf(const vessaui::Object* object)
		{
			auto* particles = dynamic_cast<const vessauiparticle::Base*>(object);
			vessaparticle::System* system = (particles != nullptr ? particles->getSystem() : nullptr);
			if (system == nullptr)
			{
				return Particles::None;
			}
			bool alive = false;
			bool endless = false;
			bool burst = false;
			for (const vessaparticle::Emitter* emitter : system->getEmitters())
			{
				alive = alive || emitter->particles.size() > 0;
				// Without a positive loop count or a positive duration a running emitter has no
				// end of its own.
				endless = endless || (emitter->running && (emitter->loops <= 0 || emitter->duration <= 0.0f));
				// An emitter that has not run a moment yet (its menu is not updated, as the HUD under the
				// pause menu) shows nothing.
				burst = burst || emitter->particles.size() > 0 || (emitter->running && emitter->totalTimer > 0.0f);
			}
			if (!object->isDerivedEnabled())
			{
				// With the object disabled the emitters' running flags no longer matter; only
				// particles already in the air decide.
				return alive ? Particles::Frozen : Particles::None;
			}
			// Endless wins over burst: one endless emitter makes the whole object a decoration,
			// even beside a short burst.
			return endless ? Particles::Endless : burst ? Particles::Burst : Particles::None;
		}

		// FNV-1a over raw bytes.
		void mix(uint64_t& hash, const void* bytes, size_t count)
		{
			// The order of the bytes counts, so swapping two fields in look changes the hash.
			// Hashes are only compared within one process.
			for (size_t i = 0; i < count; ++i)
			{
				hash = (hash ^ ((const unsigned char*)bytes)[i]) * 1099511628211ull;
			}
		}

		// What a player sees of an object: where (to a quarter of a view unit), in which colour, with which
		// text and image.
		uint64_t look(vessaui::Object* object)
		{
			uint64_t hash = 14695981039346656037ull;
			for (const mvec2& corner : object->getDerivedCorners())
			{
				// Scaling by 4 and cutting to int hides tiny jitter: x 10.30 and 10.45 both give
				// 41, while 10.50 gives 42 and counts as a move.
				const int at[2] = {(int)(corner.x * 4.0f), (int)(corner.y * 4.0f)};
				mix(hash, at, sizeof(at));
			}
			const vessa::Color color = object->getDerivedColor();
			const unsigned char channels[4] = {color.r, color.g, color.b, color.a};
			mix(hash, channels, sizeof(channels));
			// Text and image name are mixed in because either can change while corners and colour
			// stay the same.
			if (auto* label = dynamic_cast<vessaui::LabelBase*>(object))
			{
				const dstr text = label->getText();
				mix(hash, text.c_str(), text.size());
			}
			if (auto* image = dynamic_cast<vessaui::ImageBox*>(object))
			{
				const dstr name = image->getImageName();
				mix(hash, name.c_str(), name.size());
			}
			return hash;
		}

		struct Snapshot
		{
			// Every compared object with its look, in tree order.
			std::vector<std::pair<vessaui::Object*, uint64_t>> looks;
			// Each compared object's "<menu>:<name>", filled when asked for.
			std::map<vessaui::Object*, std::string> names;
			std::vector<std::string> endless;
			// Particles still to end: a burst in flight, or particles frozen where they were.
			std::vector<std::string> bursts;
		};

		std::string nameOf(const std::string& owner, const vessaui::Object* object)
		{
			return owner + ":" + object->getName().c_str();
		}

		// Walks the tree depth first. The endless flag is passed down by value, so it covers the
		// whole subtree of a driven object but not its siblings.
		void collect(const std::string& owner, vessaui::Object* object, bool endless, bool withNames, Snapshot& snapshot)
		{
			// Ends the walk for the children too: nothing below an invisible or fully transparent
			// object is compared.
			if (!object->isVisible() || object->getAlpha() == 0)
			{
				return;
			}
			const Particles particles = particlesOf(object);
			// Only the topmost driven object is named; its descendants inherit the flag and stay
			// out of both lists.
			if (!endless && (drivenEndlessly(object) || particles == Particles::Endless))
			{
				endless = true;
				snapshot.endless.push_back(nameOf(owner, object));
			}
			if (!endless)
			{
				snapshot.looks.emplace_back(object, look(object));
				if (withNames)
				{
					snapshot.names[object] = nameOf(owner, object);
				}
				// Reached only outside endless subtrees, so a burst below a pulsing parent does
				// not hold up settling.
				if (particles == Particles::Burst)
				{
					snapshot.bursts.push_back(nameOf(owner, object) + " (a particle burst that does not end)");
				}
				else if (particles == Particles::Frozen)
				{
					snapshot.bursts.push_back(nameOf(owner, object) + " (particles frozen in mid-air: drawn, no longer moved)");
				}
			}
			for (vessaui::Object* child : object->getChildObjects())
			{
				collect(owner, child, endless, withNames, snapshot);
			}
		}

		Snapshot snapshot(bool withNames = false)
		{
			Snapshot result;
			for (const auto& [owner, root] : shownRoots())
			{
				collect(owner, root, false, withNames, result);
			}
			return result;
		}

		// One texture with a queued load is enough; without a render system there is nothing to
		// wait for.
		bool texturesLoading()
		{
			if (vessa::renderSystem == nullptr)
			{
				return false;
			}
			for (vessa::Texture* texture : vessa::renderSystem->getTextures())
			{
				if (texture->isAsyncLoadQueued())
				{
					return true;
				}
			}
			return false;
		}

		bool switching()
		{
			vantor::SceneManager* scenes = vantor::sceneManager;
			if (scenes == nullptr)
			{
				// No scene manager counts as still switching, so an empty list of roots, which
				// equals itself every frame, cannot pass for a settled screen.
				return true;
			}
			bool transition =
			    (vantor::transitionManager != nullptr && (vantor::transitionManager->activated || vantor::transitionManager->running));
			return (scenes->getNextScene() != nullptr || scenes->settingUpScene || scenes->isLoadingThreadRunning() || transition);
		}
	} // namespace

	Settling settle(driver::GameDriver& game, int frameLimit)
	{
		// Still for a quarter of a second.
		const int stillNeeded = 15;
		Settling result;
		// Taken before the first step, so a screen already at rest settles after exactly 15
		// frames.
		Snapshot last = snapshot();
		int still = 0;
		for (int frame = 0; frame < frameLimit; ++frame)
		{
			if (!game.step(1))
			{
				result.frames = frame + 1;
				result.moving.push_back("the game ended");
				return result;
			}
			Snapshot now = snapshot();
			// Looks are compared as an ordered list of object and hash: an object that appears,
			// vanishes or changes its place in the tree breaks the stillness like a changed colour
			// does.
			bool same = (now.looks == last.looks) && now.bursts.empty() && !texturesLoading() && !switching();
			// One changed frame starts the count again from zero; the 15 still frames must follow
			// each other.
			still = (same ? still + 1 : 0);
			last = std::move(now);
			if (still >= stillNeeded)
			{
				result.settled = true;
				result.frames = frame + 1;
				result.endless = last.endless;
				return result;
			}
		}
		result.frames = frameLimit;
		result.endless = last.endless;
		// Named: what changes in the next second.
		Snapshot previous = snapshot(true);
		// These up to 60 frames run beyond the limit and are not counted in frames, but the game
		// does move on by them.
		for (int frame = 0; frame < 60 && game.step(1); ++frame)
		{
			Snapshot now = snapshot(true);
			// Keyed by object, so one that appears or vanishes does not shift the comparison of
			// all the others.
			std::map<vessaui::Object*, uint64_t> before(previous.looks.begin(), previous.looks.end());
			for (const auto& [object, seen] : now.looks)
			{
				auto found = before.find(object);
				const std::string& name = now.names[object];
				// An object absent from the frame before counts as moving too; each name is listed
				// once however often it changes.
				if ((found == before.end() || found->second != seen) &&
				    std::find(result.moving.begin(), result.moving.end(), name) == result.moving.end())
				{
					result.moving.push_back(name);
				}
			}
			for (const std::string& what : now.bursts)
			{
				if (std::find(result.moving.begin(), result.moving.end(), what) == result.moving.end())
				{
					result.moving.push_back(what);
				}
			}
			previous = std::move(now);
		}
		// No object was seen changing, so the reason is sought in what else settle waits for,
		// textures before switches.
		if (result.moving.empty())
		{
			result.moving.push_back(texturesLoading() ? "a texture still loading" : switching() ? "a scene switch or transition" : "?");
		}
		return result;
	}

	bool playRoad(driver::GameDriver& game, const Road& road, size_t last, const Visit& visit)
	{
		// The files must be in place before the start, so that the game finds them when it reads
		// its profile.
		plant(game, road.start);
		if (!game.start())
		{
			return false;
		}
		// A last beyond the road's end simply plays the whole road.
		for (size_t i = 0; i <= last && i < road.screens.size(); ++i)
		{
			const Screen& screen = road.screens[i];
			// Adds the screen's name to test failures raised while its steps, its settling and its
			// visit run.
			SCOPED_TRACE("screen " + screen.name);
			if (!driver::play(game, screen.steps))
			{
				return false;
			}
			// Without a visit only the last screen waits to settle: the steps of the next screen wait for
			// what they click.
			Settling settling;
			// A Now screen would lose its moment if frames were stepped here, so it is reported as
			// settled with zero frames.
			if (screen.moment == Screen::Moment::Now || (!visit && i < last))
			{
				settling.settled = true;
			}
			else
			{
				// A screen that does not settle does not stop the road; the visit receives the
				// result and judges it.
				settling = settle(game);
			}
			if (visit)
			{
				visit(screen, i, settling);
			}
		}
		return true;
	}
} // namespace screens
