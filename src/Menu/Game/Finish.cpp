/*
 * Runs the results panel after a level: a score counted up along a bar, star marks lit as the bar
 * passes them, then the task reward, the earned currency and the found mouse. createDataset lays
 * out the marks, refresh fills the texts, and show resets the panel and its clock. After that
 * _updateMenus chooses the phase: _countScore until the bar reaches the score's fraction,
 * _afterCount from then on. Both phases advance the same countingTime and fire an event when the
 * step from the old time to the new one crosses its moment. A failed level gets its final values
 * at once.
 */
#include "Menu/Game/Finish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Menu/TaskIcons.h"
#include "System/DataManager.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Mutex.h"
#include "kelda/DataManager.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/kelda.h"
#include "ludra/Profile.h"
#include "ludra/ludra.h"
#include "sonra/AudioManager.h"
#include "sonra/Player.h"
#include "sonra/sonra.h"
#include "tarvos/Variable.h"
#include "vantor/SceneManager.h"
#include "vantor/TransitionManager.h"
#include "vantor/vantor.h"
#include "vessa/vessa.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/LabelBase.h"
#include "vessaui/ProgressBase.h"
#include "vessauiparticle/Base.h"

namespace Menu::Game
{
	namespace
	{
		using Function = vessaui::Animator::AnimationFunction;

		// A variable that is missing, that cannot be read as a bool or that holds false gives the
		// same answer, so callers need no null check. The order of the && terms matters: getBool
		// fills value before value is tested.
		bool isSet(kelda::GameState* state, const dstr& name)
		{
			tarvos::Variable* variable = state->getVariable(name);
			bool value = false;
			return (variable != nullptr && variable->getBool(value, true) && value);
		}

		// The profile keeps the amount as text. Without a profile, or when the text does not start
		// with a number, value keeps its initial 0.
		int profileCurrency()
		{
			int value = 0;
			if (ludra::profile != nullptr)
			{
				std::sscanf(ludra::profile->get("Currency").c_str(), "%d", &value);
			}
			return value;
		}

		// Zero without a temp state, which makes _countScore and _afterCount leave out the
		// currency step.
		int currencyGain()
		{
			kelda::TempState* temp = kelda::currentTempState();
			return (temp != nullptr ? temp->lastCurrencyGain : 0);
		}
	} // namespace

	Finish::Finish(vantor::Context* owner) : Bound<kelda::menu::game::Finish>(owner, "menu/game/finish")
	{
		this->fade_object_name = "root";
		this->use_show_animation = true;
		this->use_hide_animation = true;
		// The panel stays hidden until show is called, because show puts the clock, the bar and
		// the sparkles into their starting state.
		this->visible_on_setup = false;
		this->confirmButtonName = "button_ok";
		this->cancelButtonName = "button_ok";
		if (sonra::manager != nullptr)
		{
			// A failure here costs only the sound: countingPlayer stays null, and _startCounting
			// and _stopCounting return early on null. The lock lives inside the try block, so it
			// is released before the handler runs.
			try
			{
				dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
				this->countingPlayer = sonra::manager->createPlayer("level_finish_counting");
			}
			catch (const dorvik::_Exception& e)
			{
				dorvik::Log::warn(vantor::logTag, e.getMessage());
			}
		}
	}

	Finish::~Finish()
	{
		if (this->countingPlayer != nullptr && sonra::manager != nullptr)
		{
			// Takes the audio lock itself.
			sonra::manager->destroyPlayer(this->countingPlayer);
		}
	}

	// Finds the segment that holds the score and interpolates linearly inside it. With positions
	// 0, 0.25, 0.5 and scores 0, 1000, 2000, a score of 1500 gives 0.25 + 500 * 0.25 / 1000 =
	// 0.375. A score that fits no segment, such as one at or past the last entry, keeps the full
	// 1.0.
	float Finish::barFraction(const darray<float>& positions, const darray<int>& scores, int score)
	{
		float fraction = 1.0f;
		// Both arrays are read at k + 1, so the shorter one sets the number of segments. An empty
		// array gives -1 and the loop does not run.
		int segments = std::min(positions.size(), scores.size()) - 1;
		for (int k = 0; k < segments; ++k)
		{
			// The half-open test also protects the division: when it holds, scores[k + 1] is
			// greater than scores[k], so two equal thresholds can never divide by zero.
			if (scores[k] <= score && score < scores[k + 1])
			{
				fraction =
				    positions[k] + (float)(score - scores[k]) * (positions[k + 1] - positions[k]) / (float)(scores[k + 1] - scores[k]);
			}
		}
		return fraction;
	}

	// Called again on the frames of a running count; the isPlaying test turns the repeats into
	// no-ops, so the sound is not restarted each time.
	void Finish::_startCounting()
	{
		// The player reads its state under the audio lock itself; play and stop want it held.
		if (this->countingPlayer == nullptr || sonra::manager == nullptr || this->countingPlayer->isPlaying())
		{
			return;
		}
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		this->countingPlayer->play(0.0f, true);
	}

	// _afterCount uses the result to play its closing sound only when there was a counting sound
	// to end.
	bool Finish::_stopCounting()
	{
		if (this->countingPlayer == nullptr || sonra::manager == nullptr || !this->countingPlayer->isPlaying())
		{
			return false;
		}
		dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
		this->countingPlayer->stop(0.25f);
		return true;
	}

	void Finish::_play(const dstr& sound)
	{
		if (sonra::manager != nullptr)
		{
			sonra::manager->play(sound, 0.0f, false, 1.0f);
		}
	}

	vessaui::Object* Finish::createDataset()
	{
		vessaui::Object* root = Bound<kelda::menu::game::Finish>::createDataset();
		kelda::GameState* state = kelda::currentGameState();
		if (state == nullptr || state->level == nullptr)
		{
			return root;
		}
		kelda::data::Level* level = state->level;
		vessaui::Dataset* dataset = this->dataset;
		this->specialLevel = System::DataManager::getSpecialLevels().has(level);
		int maxScore = state->getMaxScore();
		// Position 0 belongs to a score of 0, not to a star, so a special level has two marks and
		// any other level has four.
		if (this->specialLevel)
		{
			this->starPositions = darray<float>{0.0f, 0.75f, 1.0f};
			dataset->getObject("container_tasks")->setY(dataset->getObject("container_task")->getHeight() * 0.5f);
		}
		else
		{
			this->starPositions = darray<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
			dataset->getObject("container_mouse")->setVisible(true);
		}
		// Partner array of starPositions: entry 0 is the empty bar and entry n + 1 is threshold n.
		// Clearing first keeps a repeated call from appending a second set.
		this->starScores.clear();
		this->starScores.add(0);
		for (int32_t threshold : level->scores)
		{
			this->starScores.add(threshold);
		}
		if (level->scores.size() > 0)
		{
			// The bar is full at 1.3 times the last threshold. Thresholds 1000, 2000 and 3000 give
			// 0, 1000, 2000, 3000, 3900, so a score of 3450 stands at 0.75 + 450 * 0.25 / 900 =
			// 0.875.
			this->starScores.add((int)std::trunc((double)level->scores[level->scores.size() - 1] * 1.3));
		}
		float barWidth = dataset->getObject("progress_score")->getWidth();
		// Thresholds beyond the bar's marks get no label or dash.
		int marks = std::min(level->scores.size(), this->starPositions.size() - 1);
		for (int i = 0; i < marks; ++i)
		{
			dataset->getObject<vessaui::LabelBase>("label_score_star_" + dstr(i))->setText(dstr(level->scores[i]));
			if (maxScore > 0)
			{
				vessaui::Object* dash = dataset->getObject("image_score_dash_" + dstr(i));
				dash->setVisible(true);
				// The dash's right edge lies on the mark: at 0.25 of a bar 400 wide, a dash 4 wide
				// gets x = 96.
				dash->setX(this->starPositions[i + 1] * barWidth - dash->getWidth());
			}
		}
		return root;
	}

	bool Finish::refresh()
	{
		bool result = Bound<kelda::menu::game::Finish>::refresh();
		kelda::GameState* state = kelda::currentGameState();
		if (state != nullptr && state->finished && state->level != nullptr && this->dataset != nullptr)
		{
			// The profile amount is treated as already holding the gain, so the panel opens with
			// the sum from before it. With 120 in the profile and a gain of 20 it shows 100, and
			// _afterCount counts it up to 120.
			this->dataset->getObject<vessaui::LabelBase>("value_currency")->setText(dstr(profileCurrency() - currencyGain()));
			this->dataset->getObject<vessaui::LabelBase>("label_completed")
			    ->setTextKey(state->levelFailed ? "texts.LevelLose" : "texts.LevelWin");
			// The task row says which task its diamond was for, as the level's start panel did.
			this->dataset->getObject<vessaui::LabelBase>("label_task")->setTextKey("texts.TaskDescription_" + state->levelName);
		}
		return result;
	}

	void Finish::show()
	{
		// Read before the base call, which may change the visibility. A repeated show on an open
		// panel must stop below, or it would restart the count and enlarge the layout again in
		// _showNewProducts.
		bool shown = (this->isVisible() || this->isVisibilityAnimated());
		Bound<kelda::menu::game::Finish>::show();
		kelda::GameState* state = kelda::currentGameState();
		if (shown || state == nullptr || this->dataset == nullptr)
		{
			return;
		}
		vessaui::Dataset* dataset = this->dataset;
		// Each sparkle of the panel waits, switched off, for its moment: one that ran while the panel was
		// hidden, or for the last results, would have nothing left to show when its star is reached.
		for (vessaui::BaseObject* each : dataset->getObject("root")->getDescendants())
		{
			if (auto* particles = dynamic_cast<vessauiparticle::Base*>(each))
			{
				particles->_resetSystem();
				particles->setEnabled(false);
			}
		}
		// The task's and the mouse's slots show what waits there until the diamond and the mouse come.
		dataset->getObject<vessaui::ImageBox>("icon_task_kind")->setImageByName(taskIconName(runningTaskKind(state)));
		dataset->getObject("icon_task_kind")->setVisible(true);
		dataset->getObject("icon_mouse_missing")->setVisible(true);
		auto* portrait = dataset->getObject<vessaui::ImageBox>("image_olvena_star");
		auto* bar = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject("progress_score"));
		portrait->setImageByName("gui.gui/olvena_star_0");
		if (bar != nullptr)
		{
			bar->setProgress(0.0f);
		}
		if (!state->levelFailed)
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->tryPlayPlaylist("finish", true);
			}
			// Rewinding the clock is what makes _updateMenus count again. The failed branch needs
			// no rewind, since _updateMenus leaves failed levels alone.
			this->countingTime = 0.0f;
			// The count starts from nothing; a score of 0 has no count at all.
			dataset->getObject<vessaui::LabelBase>("value_score")->setText("0");
		}
		else
		{
			if (vantor::sceneManager != nullptr)
			{
				vantor::sceneManager->stopPlaylists(0.25f);
			}
			dataset->getObject<vessaui::LabelBase>("value_score")->setText(dstr(state->score));
			if (bar != nullptr)
			{
				bar->setProgress(barFraction(this->starPositions, this->starScores, state->score));
			}
			portrait->setImageByName("gui.gui/olvena_star_failed");
		}
		this->_showNewProducts(state->unlockedUpgradeBoostNames);
	}

	// A group carries its own picture, while any other boost is looked up as an item of the same
	// name. The result is also empty when no such item exists, and _showNewProducts skips empty
	// names.
	dstr Finish::productImageName(const dstr& boostName)
	{
		kelda::data::ItemSet* itemSet =
		    (kelda::dataManager != nullptr ? kelda::dataManager->findItemSetByUpgradeBoostName(boostName) : nullptr);
		kelda::data::ItemSet::UpgradeBoostBase* boost = (itemSet != nullptr ? itemSet->findUpgradeBoost(boostName) : nullptr);
		if (boost == nullptr)
		{
			return "";
		}
		if (auto* group = dynamic_cast<kelda::data::ItemSet::Group*>(boost))
		{
			return group->imageName;
		}
		// dataManager cannot be null here, because a boost was found through it.
		kelda::data::Item* item = kelda::dataManager->findItem(boostName);
		return (item != nullptr ? item->imageName : dstr());
	}

	void Finish::_showNewProducts(const darray<dstr>& boostNames)
	{
		if (boostNames.size() == 0)
		{
			return;
		}
		vessaui::Dataset* dataset = this->dataset;
		dataset->getObject("container_new_product_unlocked")->setVisible(true);
		// The mouse row's height serves as the height of the added row.
		float h = dataset->getObject("container_mouse")->getHeight();
		vessaui::Object* container = dataset->getObject("container");
		// Moving up by half of what the height gains keeps the middle in place: with h = 60, y 100
		// and height 400 become 70 and 460, and the middle stays at 300.
		container->setY(container->getY() - h * 0.5f);
		container->setHeight(container->getHeight() + h);
		// The panel's own picture grows with it.
		for (vessaui::Object* child : container->getChildObjects())
		{
			// Only the first child with either name is stretched.
			if (child->getName() == "image" || child->getName() == "background")
			{
				child->setHeight(container->getHeight());
				break;
			}
		}
		vessaui::Object* tasks = dataset->getObject("image_tasks");
		tasks->setHeight(tasks->getHeight() + h);
		for (const char* name : {"container_mouse", "container_buttons"})
		{
			vessaui::Object* object = dataset->getObject(name);
			object->setY(object->getY() + h);
		}
		vessaui::Object* reference = dataset->getObject("reference_new_product_unlocked");
		vessaui::Object* parent = reference->getParent();
		// Runs on across the products, so they queue up. The first appears at 0.5 and leaves at
		// 1.5, the second appears at 1.75 and leaves at 2.75, and so on.
		float delay = 0.5f;
		for (int i = 0; i < boostNames.size(); ++i)
		{
			dstr imageName = productImageName(boostNames[i]);
			if (imageName == "" || parent == nullptr)
			{
				continue;
			}
			vessaui::Object* product = reference->cloneTree();
			product->setName("image_new_product_unlocked_" + dstr(i));
			parent->registerChild(product);
			product->setVisible(true);
			// Transparent until its turn, since its animations may start seconds from now.
			product->setAlpha(0);
			auto* box = dynamic_cast<vessaui::ImageBox*>(product);
			if (box != nullptr)
			{
				box->trySetImageByName(imageName);
			}
			// Each product pops up, stays a second and gives way to the next; the last one stays.
			for (float start : {0.0f, 0.147f})
			{
				// On a sine of height 1.25, a run of 0.353 periods from 0 passes the peak and ends
				// near 1.25 * 0.8 = 1. The second run starts at 0.147, where the sine has that
				// same value, and ends at half a period, which is 0.
				product->animateScaleX(0.0f, 1.25f, 5.0f, Function::Sine, start, 0.353f, delay);
				product->animateScaleY(0.0f, 1.25f, 5.0f, Function::Sine, start, 0.353f, delay);
				product->animateAlpha(0.0f, 318.75f, 5.0f, Function::Sine, start, 0.353f, delay);
				delay += (start == 0.0f ? 1.0f : 0.25f);
				if (i == boostNames.size() - 1)
				{
					break;
				}
			}
		}
	}

	void Finish::_stopParticles(const dstr& name)
	{
		auto* particle = dynamic_cast<vessauiparticle::Base*>(this->dataset->getObject(name));
		// Without a particle system there is nothing in flight to wait for, so the object is
		// simply disabled.
		if (particle == nullptr || particle->getSystem() == nullptr)
		{
			this->dataset->getObject(name)->setEnabled(false);
			return;
		}
		// The sparkles already flying fade out on their own.
		for (vessaparticle::Emitter* emitter : particle->getSystem()->getEmitters())
		{
			emitter->running = false;
		}
	}

	void Finish::_registerButtons()
	{
		Bound<kelda::menu::game::Finish>::_registerButtons();
		_bindButton("button_ok", [this](vessaui::Object*) { return this->_onOkClicked(); });
		_bindButton("button_replay", [this](vessaui::Object*) { return this->_onReplayClicked(); });
	}

	bool Finish::_onOkClicked()
	{
		vantor::sceneManager->switchScene("Scene::Levels");
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
		return true;
	}

	bool Finish::_onReplayClicked()
	{
		vantor::sceneManager->stopPlaylists(0.25f);
		if (sonra::manager != nullptr)
		{
			// Stopping players wants the audio lock held.
			dorvik::Mutex::ScopeLock lock(&sonra::manager->getMutex());
			sonra::manager->stopAll(0.25f);
		}
		if (kelda::GameState* state = kelda::currentGameState())
		{
			// Set before the scene switch, so the flag is already in the game state when the next
			// scene starts.
			state->levelRestarted = true;
		}
		vantor::sceneManager->switchScene("Scene::Shop");
		if (vantor::transitionManager != nullptr)
		{
			vantor::transitionManager->activate(0, 2.0f, 2.0f, false);
		}
		return true;
	}

	void Finish::_updateMenus()
	{
		Bound<kelda::menu::game::Finish>::_updateMenus();
		kelda::GameState* state = kelda::currentGameState();
		// The visibility tests also hold the clock still while the panel is being animated in, so
		// the count begins only once the panel is fully there.
		if (state == nullptr || state->level == nullptr || state->level->scores.size() == 0 || this->dataset == nullptr ||
		    !this->isVisible() || this->isVisibilityAnimated() || state->levelFailed)
		{
			return;
		}
		int score = state->score;
		int stars = std::min(state->level->scores.size(), (int)state->level->getStarCount(score));
		float fraction = barFraction(this->starPositions, this->starScores, score);
		// A fraction of 0.375 counts for 3 * 0.375 = 1.125 seconds. A score of 0 has fraction 0
		// and goes straight to _afterCount, which also keeps _countScore from dividing by zero.
		if (this->countingTime / countDuration < fraction)
		{
			this->_countScore(score, fraction, stars);
		}
		else
		{
			this->_afterCount(fraction);
		}
	}

	void Finish::_countScore(int score, float fraction, int stars)
	{
		vessaui::Dataset* dataset = this->dataset;
		float delta = (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
		this->_startCounting();
		// p0 and p are the bar's fractions before and after this frame. Both are capped at the
		// final fraction, so the bar cannot overshoot and the last p equals fraction exactly.
		float p0 = std::min(this->countingTime / countDuration, fraction);
		this->countingTime += delta;
		float p = std::min(this->countingTime / countDuration, fraction);
		auto* bar = dynamic_cast<vessaui::ProgressBase*>(dataset->getObject("progress_score"));
		if (bar != nullptr)
		{
			bar->setProgress(p);
		}
		// The number grows evenly with the bar: for a score of 1500 with fraction 0.375, p = 0.25
		// shows 1000.
		dataset->getObject<vessaui::LabelBase>("value_score")->setText(dstr((int)std::trunc((float)score * p / fraction)));
		float barWidth = dataset->getObject("progress_score")->getWidth();
		for (const char* name : {"particle_score_emitter", "particle_score_moving"})
		{
			vessaui::Object* particle = dataset->getObject(name);
			particle->setEnabled(true);
			particle->setX(barWidth * p);
		}
		int thresholds = kelda::currentGameState()->level->scores.size();
		int marks = std::min(thresholds, this->starPositions.size() - 1);
		for (int k = 1; k <= marks; ++k)
		{
			// Excluding p0 and including p lights a mark once, and a long frame lights all the
			// marks it passes. A score exactly on a threshold still gets its star, as p ends on
			// that mark.
			if (p0 < this->starPositions[k] && this->starPositions[k] <= p)
			{
				auto* star = dataset->getObject<vessaui::ImageBox>("image_star_" + dstr(k - 1));
				star->setImageByName("gui.gui/star_score_on");
				// Three wobbles started a quarter of a second apart, each weaker than the last.
				// The opposite signs stretch one axis while squeezing the other.
				const float amplitudes[3][2] = {{0.16f, -0.16f}, {0.08f, -0.04f}, {0.02f, -0.01f}};
				for (int i = 0; i < 3; ++i)
				{
					star->animateScaleX(1.0f, amplitudes[i][0], 4.0f, Function::Sine, 0.0f, 1.0f, 0.25f * (float)i);
					star->animateScaleY(1.0f, amplitudes[i][1], 4.0f, Function::Sine, 0.0f, 1.0f, 0.25f * (float)i);
				}
				dataset->getObject("particle_star_" + dstr(k - 1))->setEnabled(true);
				dataset->getObject<vessaui::ImageBox>("image_olvena_star")
				    ->setImageByName(this->specialLevel ? dstr("gui.gui/olvena_star_3") : "gui.gui/olvena_star_" + dstr(k));
				// The third and later stars reuse the second star's sound.
				this->_play(this->specialLevel ? dstr("level_finish_star_2_reached")
				                               : "level_finish_star_" + dstr(std::min(k, 2)) + "_reached");
			}
		}
		// The reverse of the test in _updateMenus, so this block runs on the last counting frame
		// and _afterCount takes over on the next.
		if (fraction <= this->countingTime / countDuration)
		{
			// Written once more from the integer, because the float product above can truncate to
			// one less.
			dataset->getObject<vessaui::LabelBase>("value_score")->setText(dstr(score));
			this->_stopCounting();
			// Switched off rather than disabled: a disabled system stops in mid-air and its coins would hang
			// there, drawn, for as long as the panel stays.
			this->_stopParticles("particle_score_emitter");
			this->_stopParticles("particle_score_moving");
			for (int i = 0; i < std::min(stars, marks); ++i)
			{
				dataset->getObject("particle_star_sparkle_" + dstr(i))->setEnabled(true);
			}
			int gain = currencyGain();
			if (gain > 0)
			{
				vessaui::Object* gained = dataset->getObject("value_currency_gained");
				dynamic_cast<vessaui::LabelBase*>(gained)->setText("+" + dstr(gain));
				gained->setScale(mvec2(0.0f, 0.0f));
				gained->animateScaleX(0.0f, 1.25f, 2.0f, Function::Sine, 0.0f, 0.353f, 0.0f);
				gained->animateScaleY(0.0f, 1.25f, 2.0f, Function::Sine, 0.0f, 0.353f, 0.0f);
			}
		}
	}

	void Finish::_afterCount(float fraction)
	{
		vessaui::Dataset* dataset = this->dataset;
		kelda::GameState* state = kelda::currentGameState();
		float delta = (vantor::sceneManager != nullptr ? vantor::sceneManager->timeDelta : 0.0f);
		// t0 and t are the seconds since the bar stopped, before and after this frame. Time left
		// over from the last counting frame is carried along.
		float t0 = this->countingTime - countDuration * fraction;
		this->countingTime += delta;
		float t = this->countingTime - countDuration * fraction;
		// The later steps hang on this moment: 1 second after the count, or 2 when the task's own
		// step at second 1 comes first.
		float taskTime = 1.0f;
		if (isSet(state, "task_completed"))
		{
			taskTime = 2.0f;
			if (t0 < 1.0f && 1.0f <= t)
			{
				dataset->getObject("icon_checkmark")->setVisible(true);
				dataset->getObject("icon_diamond")->setVisible(true);
				dataset->getObject("icon_task_kind")->setVisible(false);
				vessaui::Object* diamond = dataset->getObject("particle_diamond");
				diamond->setEnabled(true);
				if (diamond->isAwake())
				{
					// Gives the burst the part of this frame that lies after its moment.
					diamond->update(t - 1.0f);
				}
				dataset->getObject("particle_diamond_sparkle")->setEnabled(true);
				this->_play("level_finish_star_2_reached");
			}
		}
		int gain = currencyGain();
		float mouseTime = taskTime;
		if (gain > 0 && taskTime <= t)
		{
			// The currency takes 1.5 seconds before the mouse may come: one of counting, a short
			// rest, and the fade of the gained amount. Before taskTime the shorter mouseTime does
			// no harm, since t has not reached it.
			mouseTime = taskTime + 1.5f;
			float u = 1.0f;
			if (taskTime < t && t <= taskTime + 1.0f)
			{
				u = std::min(t - taskTime, 1.0f);
				this->_startCounting();
			}
			int counted = (int)std::trunc((float)gain * u);
			// What one label loses the other gains. With 120 in the profile, a gain of 20 and u =
			// 0.5, the labels read 110 and +10.
			dataset->getObject<vessaui::LabelBase>("value_currency")->setText(dstr(counted - gain + profileCurrency()));
			vessaui::Object* gained = dataset->getObject("value_currency_gained");
			dynamic_cast<vessaui::LabelBase*>(gained)->setText("+" + dstr(gain - counted));
			if (t >= taskTime + 1.25f)
			{
				// Fades over the last quarter second before mouseTime: 0.125 seconds ahead of it
				// the alpha is 0.125 * 4 * 255, cut to 127. The clamp keeps later frames at 0
				// instead of converting a negative float.
				gained->setAlpha((unsigned char)std::clamp((mouseTime - t) * 255.0f * 4.0f, 0.0f, 255.0f));
				if (this->_stopCounting())
				{
					this->_play("level_finish_counting_done");
				}
			}
		}
		if (t0 < mouseTime && mouseTime <= t && isSet(state, "mouse_found"))
		{
			dataset->getObject("icon_mouse")->setVisible(true);
			dataset->getObject("icon_mouse_missing")->setVisible(false);
			vessaui::Object* mouse = dataset->getObject("particle_mouse");
			mouse->setEnabled(true);
			if (mouse->isAwake())
			{
				mouse->update(t - mouseTime);
			}
			this->_play("mouse_squeak");
		}
	}
} // namespace Menu::Game
