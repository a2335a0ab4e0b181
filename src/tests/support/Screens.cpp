#include "support/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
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
		result.config = {
		    {"DebugLogging", "1"}, {"Localization", language}, {"Resolution", std::to_string(width) + "\t" + std::to_string(height)}};
		result.config.insert(result.config.end(), start.config.begin(), start.config.end());
		result.allowedLogLines = start.allowedLogLines;
		return result;
	}

	void plant(driver::GameDriver& game, const Start& start)
	{
		if (start.profile.empty())
		{
			return;
		}
		std::filesystem::create_directories(game.userFolder());
		std::ofstream(game.userFolder() + "/profile.cfg", std::ios::binary | std::ios::trunc) << start.profile;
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
			if (top == nullptr || !top->isVisible())
			{
				continue;
			}
			darray<vantor::Context*> shown = darray<vantor::Context*>{top};
			for (vantor::Context* menu : top->getAllMenus())
			{
				// Shown when it and every owner up to the top are.
				bool visible = menu->isVisible();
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
				            return found != nullptr && found->isDerivedVisible() && found->getDerivedAlpha() == 255;
			            },
			            dataset + ":" + object + " at full view", frameLimit);
		        }};
	}

	namespace
	{
		bool endlessAnimator(const vessaui::Animator* animator)
		{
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
				endless = endless || (emitter->running && (emitter->loops <= 0 || emitter->duration <= 0.0f));
				burst = burst || !emitter->isExpired();
			}
			if (!object->isDerivedEnabled())
			{
				return alive ? Particles::Frozen : Particles::None;
			}
			return endless ? Particles::Endless : burst ? Particles::Burst : Particles::None;
		}

		// What a player sees of an object: where, in which colour, with which text and image.
		std::string look(vessaui::Object* object)
		{
			std::string result;
			for (const mvec2& corner : object->getDerivedCorners())
			{
				result += std::to_string((int)(corner.x * 4.0f)) + "," + std::to_string((int)(corner.y * 4.0f)) + " ";
			}
			vessa::Color color = object->getDerivedColor();
			result +=
			    std::to_string(color.r) + "." + std::to_string(color.g) + "." + std::to_string(color.b) + "." + std::to_string(color.a);
			if (auto* label = dynamic_cast<vessaui::LabelBase*>(object))
			{
				result += " \"" + std::string(label->getText().c_str()) + "\"";
			}
			if (auto* image = dynamic_cast<vessaui::ImageBox*>(object))
			{
				result += " " + std::string(image->getImageName().c_str());
			}
			return result;
		}

		struct Snapshot
		{
			std::map<std::string, std::string> looks;
			std::vector<std::string> endless;
			// Particles still to end: a burst in flight, or particles frozen where they were.
			std::vector<std::string> bursts;
		};

		void collect(const std::string& owner, vessaui::Object* object, bool endless, Snapshot& snapshot)
		{
			if (!object->isVisible() || object->getAlpha() == 0)
			{
				return;
			}
			const std::string name = owner + ":" + object->getName().c_str();
			const Particles particles = particlesOf(object);
			if (!endless && (drivenEndlessly(object) || particles == Particles::Endless))
			{
				endless = true;
				snapshot.endless.push_back(name);
			}
			if (!endless)
			{
				snapshot.looks[name] = look(object);
				if (particles == Particles::Burst)
				{
					snapshot.bursts.push_back(name + " (a particle burst that does not end)");
				}
				else if (particles == Particles::Frozen)
				{
					snapshot.bursts.push_back(name + " (particles frozen in mid-air: drawn, no longer moved)");
				}
			}
			for (vessaui::Object* child : object->getChildObjects())
			{
				collect(owner, child, endless, snapshot);
			}
		}

		Snapshot snapshot()
		{
			Snapshot result;
			for (const auto& [owner, root] : shownRoots())
			{
				collect(owner, root, false, result);
			}
			return result;
		}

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
		Snapshot last = snapshot();
		int still = 0;
		std::map<std::string, int> changes;
		for (int frame = 0; frame < frameLimit; ++frame)
		{
			if (!game.step(1))
			{
				result.frames = frame + 1;
				result.moving.push_back("the game ended");
				return result;
			}
			Snapshot now = snapshot();
			bool same = (now.looks == last.looks) && now.bursts.empty() && !texturesLoading() && !switching();
			if (!same)
			{
				for (const auto& [name, seen] : now.looks)
				{
					auto before = last.looks.find(name);
					if (before == last.looks.end() || before->second != seen)
					{
						++changes[name];
					}
				}
			}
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
		// Named: what changed in the last second of the wait.
		Snapshot previous = last;
		for (int frame = 0; frame < 60 && game.step(1); ++frame)
		{
			Snapshot now = snapshot();
			for (const auto& [name, seen] : now.looks)
			{
				auto before = previous.looks.find(name);
				if ((before == previous.looks.end() || before->second != seen) &&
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
		if (result.moving.empty())
		{
			result.moving.push_back(texturesLoading() ? "a texture still loading" : switching() ? "a scene switch or transition" : "?");
		}
		return result;
	}

	bool playRoad(driver::GameDriver& game, const Road& road, size_t last, const Visit& visit)
	{
		plant(game, road.start);
		if (!game.start())
		{
			return false;
		}
		for (size_t i = 0; i <= last && i < road.screens.size(); ++i)
		{
			const Screen& screen = road.screens[i];
			SCOPED_TRACE("screen " + screen.name);
			if (!driver::play(game, screen.steps))
			{
				return false;
			}
			Settling settling;
			if (screen.moment == Screen::Moment::Now)
			{
				settling.settled = true;
			}
			else
			{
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
