#include "support/KitchenPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kitchen
{
	namespace
	{
		using Names = std::vector<std::string>;
		using Counts = std::map<std::string, int>;

		constexpr float never = std::numeric_limits<float>::max();
		// Seconds a done station may wait for the cook beyond the walk and the work.
		constexpr float burnMargin = 1.5f;
		// Patience below which a guest gets what the tray holds for it at once.
		constexpr float lowPatience = 6.0f;
		// Seconds the next payer's meal must end before the waiting one loses a heart, for the register
		// to be held for both.
		constexpr float payMargin = 1.0f;
		// Seconds of a held payer's patience kept in reserve when the task counts payments together and
		// the partner still waits for its order: served, it eats, then both pay.
		constexpr float comboReserve = 6.0f;
		// Seconds of walking and waiting worth one place in the guests' order of patience: an item at hand
		// for the next guest goes before a far one for the first.
		constexpr float rankSeconds = 1.5f;
		// Seconds of patience a guest who counts for the task is served ahead by, while nobody else is about
		// to leave.
		constexpr float countLead = 10.0f;
		// Seconds a done station is fetched before it would burn when the task is to burn nothing: the cook
		// may be busy with a click elsewhere when it is due.
		constexpr float burnLead = 3.0f;
		// Seconds before a bounded wait's limit within which the guest's order goes before payments.
		constexpr float limitMargin = 15.0f;
		// Seconds before closing time after which no new guest is expected.
		constexpr float closingSeconds = 15.0f;

		// Higher goes first.
		enum Priority
		{
			Curious = 10,
			Prepare = 20,
			Partial = 40,
			Produce = 50,
			Collect = 60,
			Pay = 70,
			Serve = 80,
			PartialUrgent = 82,
			QuickServe = 84,
			CuriousLate = 85,
			PayUrgent = 88,
			Rescue = 90
		};

		bool contains(const Names& names, const std::string& name)
		{
			return std::find(names.begin(), names.end(), name) != names.end();
		}

		// " (2.5 s left)": how long a done dish has before it burns, for the trace.
		std::string secondsLeft(float seconds)
		{
			if (seconds >= never)
			{
				return "";
			}
			char text[32];
			std::snprintf(text, sizeof(text), " (%.1f s left)", seconds);
			return text;
		}

		bool isPrefix(const Names& prefix, const Names& whole)
		{
			return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
		}

		// One way towards an item: a click now, or a wait for something under way.
		struct Step
		{
			enum class Kind
			{
				None,
				Click,
				Wait
			};

			Kind kind = Kind::None;
			const Station* station = nullptr;
			// Seconds until the item could be in hand.
			float eta = never;
			// The click hands the item over (rather than starting its making).
			bool takes = false;
		};

		struct Need
		{
			const Guest* guest = nullptr;
			Names held;
			Names missing;
			// Missing and not under way anywhere.
			Names open;
		};

		struct Candidate
		{
			int priority = 0;
			float cost = 0.0f;
			std::string id;
			std::string why;
		};

		class Planner
		{
		public:
			explicit Planner(const View& view) : view(view) {}

			Decision decide()
			{
				this->_gatherNeeds();
				this->_countUnderWay();
				this->_findCombination();
				this->_openNeeds();
				this->_serveAndPay();
				this->_takeDone();
				this->_produce();
				this->_prepare();
				this->_curiosities();
				return this->_choose();
			}

		private:
			const View& view;
			std::vector<Need> needs;
			// What the tray holds that no waiting guest wants.
			Counts spare;
			Counts underWay;
			// Items on the way to what guests want: the wanted ones, their steps and inputs.
			Names useful;
			// The combination being assembled and whether a guest still wants what it makes.
			std::string combination;
			bool keepCombination = false;
			// A dish about to burn that the full tray cannot take.
			bool rescueBlocked = false;
			// The click that makes the combination a station's base waits in.
			std::string finishesHeld;
			std::vector<Candidate> candidates;

			bool _isFinal(const std::string& name) const { return contains(this->view.finals, name); }

			float _walk(float fromX, float fromY, float toX, float toY) const
			{
				const float dx = toX - fromX;
				const float dy = toY - fromY;
				return std::sqrt(dx * dx + dy * dy) / std::max(this->view.cookSpeed, 1.0f);
			}

			float _travel(const Station& station) const { return this->_walk(this->view.cookX, this->view.cookY, station.x, station.y); }

			const Station* _station(const std::string& id) const
			{
				for (const Station& station : this->view.stations)
				{
					if (station.id == id)
					{
						return &station;
					}
				}
				return nullptr;
			}

			bool _allowed(const std::string& id) const
			{
				return (!this->view.tutorial || contains(this->view.allowed, id)) && !contains(this->view.blocked, id);
			}

			int _freeSlots() const { return this->view.inventoryLimit - (int)this->view.inventory.size(); }

			void _add(int priority, float cost, const std::string& id, const std::string& why)
			{
				if (!id.empty() && this->_allowed(id))
				{
					this->candidates.push_back({priority, cost, id, why});
				}
			}

			// A dish the task still wants served more often.
			bool _short(const std::string& name) const
			{
				return this->view.task == Task::EachDish && contains(this->view.shortDishes, name);
			}

			bool _wantsShort(const Guest& guest) const
			{
				return std::any_of(guest.wants.begin(), guest.wants.end(), [&](const std::string& name) { return this->_short(name); });
			}

			// Served in turn, a dish to the guest now loses the day: another who ordered earlier still waits with
			// nothing of its order.
			bool _outOfTurn(const Guest& guest) const
			{
				if (this->view.lineFirst && !guest.counts)
				{
					return this->view.lineComing > 0 || std::any_of(this->view.guests.begin(), this->view.guests.end(),
					                   [](const Guest& other) { return other.counts && !other.begun; });
				}
				if (this->view.task != Task::InTurn)
				{
					return false;
				}
				return std::any_of(this->view.guests.begin(), this->view.guests.end(),
				                   [&](const Guest& other) { return &other != &guest && !other.begun && other.ordered < guest.ordered; });
			}

			// Served in turn, the guest's first dish lets those who ordered after it be served.
			bool _holdsUp(const Guest& guest) const
			{
				if (this->view.task != Task::InTurn || guest.begun)
				{
					return false;
				}
				return std::any_of(this->view.guests.begin(), this->view.guests.end(),
				                   [&](const Guest& other) { return &other != &guest && other.ordered > guest.ordered; });
			}

			// Which guest goes first, lowest first: a guest about to leave, whatever the task; then the most
			// impatient, unless the task looks at something else (a guest who counts for it, the quick window
			// still open, the next heart lost). Tiers a thousand seconds apart.
			float _urgency(const Guest& guest) const
			{
				constexpr float tier = 1000.0f;
				// Out of turn nobody is served, about to leave or not: its dishes are made after the others'.
				if (this->_outOfTurn(guest))
				{
					return 3.0f * tier + guest.ordered;
				}
				if (guest.patience < lowPatience)
				{
					return guest.patience;
				}
				// The line that goes first: its guests still without a dish hold up everyone else.
				if (this->view.lineFirst && guest.counts && !guest.begun)
				{
					return tier + guest.patience;
				}
				switch (this->view.task)
				{
				// Only the regular is put first: dishes and tables come by themselves in patience order, and
				// serving them ahead cost more of the others' patience than the task pays.
				case Task::ServedTo:
					return 2.0f * tier + (guest.counts ? guest.patience - countLead : guest.patience);
				case Task::Quick:
					// Only while a quick serve can still reach the guest.
					return (this->_walk(this->view.cookX, this->view.cookY, guest.x, guest.y) < guest.quickLeft ? tier + guest.quickLeft
					                                                                                         : 2.0f * tier + guest.patience);
				case Task::Happy:
					// Those who can still leave happy first, the soonest to lose it ahead; the others after them
					// (a guest about to walk out is taken above).
					return (guest.calm > 0.0f ? 2.0f * tier + guest.calm : 3.0f * tier + guest.patience);
				case Task::WaitUnder:
					// The guest nearest the limit first: a nonna who waits longer than anyone may have waited longest.
					return 2.0f * tier + std::min(guest.patience, guest.ordered + this->view.waitLimit - this->view.time);
				case Task::InTurn:
					// The first in turn still without a dish holds up everyone after it.
					return (this->_holdsUp(guest) ? tier + guest.ordered : 2.0f * tier + guest.patience);
				case Task::EachDish:
					// A guest who wants a dish still short of its number goes ahead of one as impatient.
					return 2.0f * tier + guest.patience - (this->_wantsShort(guest) ? rankSeconds : 0.0f);
				default:
					return 2.0f * tier + guest.patience;
				}
			}

			// The most urgent guest claims what the tray holds first.
			void _gatherNeeds()
			{
				std::vector<const Guest*> guests;
				for (const Guest& guest : this->view.guests)
				{
					guests.push_back(&guest);
				}
				std::stable_sort(guests.begin(), guests.end(), [&](const Guest* a, const Guest* b) { return this->_urgency(*a) < this->_urgency(*b); });
				Counts held;
				for (const std::string& name : this->view.inventory)
				{
					++held[name];
				}
				for (const Guest* guest : guests)
				{
					Need need;
					need.guest = guest;
					for (const std::string& want : guest->wants)
					{
						if (held[want] > 0)
						{
							--held[want];
							need.held.push_back(want);
						}
						else
						{
							need.missing.push_back(want);
						}
					}
					this->needs.push_back(need);
				}
				this->spare = held;
			}

			// What stations are making now counts against what is missing.
			void _countUnderWay()
			{
				for (const Station& station : this->view.stations)
				{
					const bool cooking = (station.kind == Station::Kind::MapItem && station.processTime > 0.0f);
					const bool holding = (station.kind == Station::Kind::Processor && !station.item.empty());
					if ((cooking || holding) && (station.processing || station.processed) && !station.burnt)
					{
						++this->underWay[station.item];
					}
				}
			}

			void _addUseful(const std::string& name, int depth)
			{
				if (depth > 8 || contains(this->useful, name))
				{
					return;
				}
				this->useful.push_back(name);
				auto recipe = this->view.recipes.find(name);
				if (recipe != this->view.recipes.end())
				{
					for (const std::string& step : recipe->second)
					{
						this->_addUseful(step, depth + 1);
					}
				}
				for (const Station& station : this->view.stations)
				{
					for (const auto& [input, output] : station.recipes)
					{
						if (output == name)
						{
							this->_addUseful(input, depth + 1);
						}
					}
				}
			}

			// The recipe the ingredients begin, preferring one whose result is wanted.
			void _findCombination()
			{
				for (const Need& need : this->needs)
				{
					for (const std::string& name : need.missing)
					{
						this->_addUseful(name, 0);
					}
				}
				if (this->view.ingredients.empty())
				{
					return;
				}
				for (const auto& [result, recipe] : this->view.recipes)
				{
					if (recipe.size() > this->view.ingredients.size() && isPrefix(this->view.ingredients, recipe))
					{
						const bool wanted = contains(this->useful, result);
						if (this->combination.empty() || (wanted && !this->keepCombination))
						{
							this->combination = result;
							this->keepCombination = wanted;
						}
					}
				}
				if (this->keepCombination)
				{
					++this->underWay[this->combination];
				}
			}

			void _openNeeds()
			{
				Counts left = this->underWay;
				for (Need& need : this->needs)
				{
					for (const std::string& name : need.missing)
					{
						if (left[name] > 0)
						{
							--left[name];
						}
						else
						{
							need.open.push_back(name);
						}
					}
				}
			}

			// Whether taking the station's item now would throw the combination being assembled away.
			bool _breaksCombination(const Station& station, const std::string& taken) const
			{
				if (!this->keepCombination)
				{
					return false;
				}
				const Names& recipe = this->view.recipes.at(this->combination);
				if (taken == recipe[this->view.ingredients.size()])
				{
					return false;
				}
				// A processor's output that goes onto a stock shelf never reaches the ingredients.
				if (station.kind == Station::Kind::Processor)
				{
					for (const Station& shelf : this->view.stations)
					{
						if (shelf.kind == Station::Kind::MapItem && shelf.item == taken && shelf.maxStock > 0 &&
						    shelf.stock < shelf.maxStock)
						{
							return false;
						}
					}
				}
				return true;
			}

			void _serveAndPay()
			{
				for (const Need& need : this->needs)
				{
					if (this->_outOfTurn(*need.guest))
					{
						continue;
					}
					if (need.missing.empty() && !need.held.empty())
					{
						const Guest& guest = *need.guest;
						const bool quick = (this->view.task == Task::Quick &&
						                    this->_walk(this->view.cookX, this->view.cookY, guest.x, guest.y) < guest.quickLeft);
						this->_add(quick ? QuickServe : Serve, this->_urgency(*need.guest), need.guest->clickId,
						           (quick ? "serve quickly " : "serve ") + need.guest->id);
					}
					else if (!need.held.empty())
					{
						const bool urgent = (need.guest->patience < lowPatience || this->_freeSlots() <= 0 || this->_holdsUp(*need.guest));
						this->_add(urgent ? PartialUrgent : Partial, need.guest->patience, need.guest->clickId,
						           "serve part of " + need.guest->id + "'s order");
					}
				}
				// A lone payer waits for the guest who finishes eating next when no heart is lost by it and
				// nobody comes in for its place (a full line turns guests away); when the task counts payments
				// together, as long as it stays.
				const View& view = this->view;
				const bool calm = (view.nextPayer + payMargin < view.payerCalm && view.arriving == 0);
				const bool patient = (view.task == Task::Combos && (view.nextPayer >= 0.0f ? view.nextPayer + payMargin < view.payerPatience
				                                                                 : view.toServe > 0 && comboReserve < view.payerPatience));
				const bool hold = (view.payable == 1 && ((view.nextPayer >= 0.0f && calm) || patient)) ||
				                  (view.task == Task::Combos && view.payable > 1 && view.payable < view.together && patient);
				// A payer about to lose a heart is cashed before a guest is served when the task counts happy
				// guests; one about to walk out unpaid before anything but a dish about to burn.
				const bool soon = (view.task == Task::Happy && view.payerCalm < lowPatience);
				const bool leaving = (view.payerPatience < lowPatience);
				// With the wait bounded, a payer waits while a guest nears the limit.
				const bool pressed =
				    (view.task == Task::WaitUnder &&
				     std::any_of(view.guests.begin(), view.guests.end(),
				                 [&](const Guest& guest) { return guest.ordered + view.waitLimit - view.time < limitMargin; }));
				// With the crowd bounded, a payer waits while a guest waits for its order: the till does not count.
				const bool crowded = (view.crowdLimit > 0 && !view.guests.empty());
				if (view.payable > 0 && (!hold || leaving))
				{
					this->_add(leaving ? PayUrgent : (soon ? PartialUrgent + 1 : (pressed || crowded ? Prepare - 1 : Pay)), 0.0f, view.checkoutId,
					           view.payable > 1 ? "take the payments together" : "take the payment");
				}
			}

			// Whether the item ends on the tray: a dish guests order, or the base of one (taken with the tray
			// full, the combination could not be finished).
			bool _endsOnTray(const std::string& item) const
			{
				if (this->_isFinal(item))
				{
					return true;
				}
				for (const auto& [result, recipe] : this->view.recipes)
				{
					if (!recipe.empty() && recipe.front() == item && this->_isFinal(result))
					{
						return true;
					}
				}
				return false;
			}

			// Seconds from taking a base to its combination made at the station of the next step, the slowest
			// of them: the base stays in its station, still cooking, until then.
			float _finishing(const Station& from, const std::string& item) const
			{
				float slowest = 0.0f;
				for (const auto& [result, recipe] : this->view.recipes)
				{
					for (const Station& next : this->view.stations)
					{
						if (recipe.size() >= 2 && recipe.front() == item && next.kind == Station::Kind::MapItem && next.item == recipe[1])
						{
							slowest = std::max(slowest, this->_walk(from.x, from.y, next.x, next.y) + next.workTime);
						}
					}
				}
				return slowest;
			}

			// A base taken for its combination burns where it waits: the combination's next step saves it.
			void _finishHeld(const Station& station, bool careful)
			{
				if (this->combination.empty() || !contains(this->view.ingredients, station.item))
				{
					return;
				}
				const Step step = this->_fromRecipe(this->combination, 0);
				const bool click = (step.kind == Step::Kind::Click);
				if (click)
				{
					this->finishesHeld = step.station->id;
				}
				const float reach = (click ? this->_travel(*step.station) + step.station->workTime : this->_travel(station)) + burnMargin +
				                    (careful ? burnLead : 0.0f);
				if (station.untilBurnt >= reach)
				{
					return;
				}
				if (!click)
				{
					// The tray has no room for what it makes.
					this->rescueBlocked = this->rescueBlocked || careful;
					return;
				}
				if (careful || this->keepCombination || this->_freeSlots() >= 2 || !this->_endsOnTray(this->combination))
				{
					this->_add(Rescue, station.untilBurnt, step.station->id,
					           "save " + station.item + " from burning" + secondsLeft(station.untilBurnt) + ": " + this->combination);
				}
			}

			// Done stations: what a guest wants is fetched; anything about to burn is saved while the tray
			// has room to spare.
			void _takeDone()
			{
				// With nothing to burn, a dish is saved even at the cost of the combination under way.
				const bool careful = (this->view.careful || this->view.task == Task::BurnNothing);
				for (const Station& station : this->view.stations)
				{
					const bool cooker = (station.kind == Station::Kind::MapItem && station.processTime > 0.0f);
					const bool processor = (station.kind == Station::Kind::Processor && !station.item.empty());
					if (!(cooker || processor) || !station.processed || station.burnt)
					{
						continue;
					}
					if (station.held)
					{
						this->_finishHeld(station, careful);
						continue;
					}
					const bool full =
					    (station.check == Check::InventoryFull || (this->_freeSlots() <= 0 && this->_endsOnTray(station.item)));
					const float reach = this->_travel(station) + station.workTime + this->_finishing(station, station.item) + burnMargin +
					                    (careful ? burnLead : 0.0f);
					const bool burning = (station.untilBurnt < reach);
					if (careful && full && burning)
					{
						this->rescueBlocked = true;
					}
					if (full || station.check != Check::Ok || (!careful && this->_breaksCombination(station, station.item)))
					{
						continue;
					}
					const bool wanted = contains(this->useful, station.item);
					if (burning && (careful || wanted || this->_freeSlots() >= 2 || !this->_endsOnTray(station.item)))
					{
						this->_add(Rescue, station.untilBurnt, station.id,
						           "save " + station.item + " from burning" + secondsLeft(station.untilBurnt));
					}
					else if (wanted)
					{
						this->_add(Collect, station.untilBurnt, station.id, "fetch " + station.item + secondsLeft(station.untilBurnt));
					}
				}
			}

			static bool _better(const Step& a, const Step& b)
			{
				if (a.kind != b.kind)
				{
					return a.kind == Step::Kind::Click || (a.kind == Step::Kind::Wait && b.kind == Step::Kind::None);
				}
				return a.eta < b.eta;
			}

			void _restock(const std::string& item, Step& best) const
			{
				for (const Station& generator : this->view.stations)
				{
					if (generator.kind != Station::Kind::Generator || !contains(generator.generates, item) || !this->_allowed(generator.id))
					{
						continue;
					}
					Step step;
					if (generator.check == Check::Ok)
					{
						step = {Step::Kind::Click, &generator, this->_travel(generator) + generator.workTime, false};
					}
					else if (generator.check == Check::Cooldown)
					{
						step = {Step::Kind::Wait, &generator, generator.cooldown, false};
					}
					if (_better(step, best))
					{
						best = step;
					}
				}
			}

			Step _fromMapItem(const Station& station, const std::string& item, Step& best) const
			{
				Step step;
				if (station.processTime > 0.0f)
				{
					if (station.processed && !station.burnt)
					{
						if (station.check == Check::Ok && !this->_breaksCombination(station, item))
						{
							step = {Step::Kind::Click, &station, this->_travel(station), true};
						}
					}
					else if (station.processing)
					{
						step = {Step::Kind::Wait, &station, station.untilDone, false};
					}
					else if (station.check == Check::Ok)
					{
						step = {Step::Kind::Click, &station, this->_travel(station) + station.processTime, false};
					}
					else if (station.cooldown > 0.0f)
					{
						step = {Step::Kind::Wait, &station, station.cooldown, false};
					}
				}
				else if (station.check == Check::Ok)
				{
					if (!this->_breaksCombination(station, item))
					{
						step = {Step::Kind::Click, &station, this->_travel(station), true};
					}
				}
				else if (station.check == Check::Cooldown)
				{
					step = {Step::Kind::Wait, &station, station.cooldown, false};
				}
				else if (station.maxStock > 0 && station.stock <= 0)
				{
					this->_restock(item, best);
				}
				return step;
			}

			Step _fromProcessor(const Station& station, const std::string& input, const std::string& item, int depth) const
			{
				if (station.item == item && !station.burnt && (station.processing || station.processed))
				{
					if (!station.processed)
					{
						return {Step::Kind::Wait, &station, station.untilDone, false};
					}
					if (station.check == Check::Ok && !station.held && (this->_freeSlots() > 0 || !this->_endsOnTray(item)) &&
					    this->_allowed(station.id) && !this->_breaksCombination(station, item))
					{
						return {Step::Kind::Click, &station, this->_travel(station), true};
					}
					return {};
				}
				if (station.canProcess)
				{
					Step feed = this->_obtain(input, depth + 1);
					if (feed.kind != Step::Kind::None)
					{
						feed.eta += station.processTime;
						feed.takes = false;
						return feed;
					}
				}
				else if (station.cooldown > 0.0f)
				{
					return {Step::Kind::Wait, &station, station.cooldown, false};
				}
				return {};
			}

			Step _fromRecipe(const std::string& item, int depth) const
			{
				auto found = this->view.recipes.find(item);
				if (found == this->view.recipes.end())
				{
					return {};
				}
				const Names& recipe = found->second;
				const Names& ingredients = this->view.ingredients;
				if (!isPrefix(ingredients, recipe) || ingredients.size() >= recipe.size())
				{
					return {};
				}
				// A later step that must be cooked or processed first is started before the combination
				// ties the cook's hands.
				for (size_t k = ingredients.size() + 1; k < recipe.size(); ++k)
				{
					auto under = this->underWay.find(recipe[k]);
					if (under != this->underWay.end() && under->second > 0)
					{
						continue;
					}
					Step later = this->_obtain(recipe[k], depth + 1);
					if (later.kind == Step::Kind::Click && !later.takes)
					{
						return later;
					}
				}
				return this->_obtain(recipe[ingredients.size()], depth + 1);
			}

			// The best next step towards having the item in hand.
			Step _obtain(const std::string& item, int depth) const
			{
				Step best;
				if (depth > 8)
				{
					return best;
				}
				for (const Station& station : this->view.stations)
				{
					Step step;
					// A processor is fed at another station: only its own clicks need it allowed.
					if (station.kind == Station::Kind::MapItem && station.item == item && this->_allowed(station.id))
					{
						step = this->_fromMapItem(station, item, best);
					}
					else if (station.kind == Station::Kind::Processor)
					{
						for (const auto& [input, output] : station.recipes)
						{
							if (output == item)
							{
								Step each = this->_fromProcessor(station, input, item, depth);
								if (_better(each, step))
								{
									step = each;
								}
							}
						}
					}
					if (_better(step, best))
					{
						best = step;
					}
				}
				Step combined = this->_fromRecipe(item, depth);
				if (_better(combined, best))
				{
					best = combined;
				}
				return best;
			}

			void _produce()
			{
				// The combination under way is finished first.
				if (this->keepCombination)
				{
					Step step = this->_fromRecipe(this->combination, 0);
					if (step.kind == Step::Kind::Click)
					{
						this->_add(Produce + 5, 0.0f, step.station->id, "go on with " + this->combination);
					}
				}
				float rank = 0.0f;
				// With the wait bounded, the dishes of the guest nearest the limit are begun before a quicker one
				// for a guest after it.
				float ahead = 0.0f;
				for (const Need& need : this->needs)
				{
					if (this->view.task == Task::WaitUnder && rank > 0.0f)
					{
						ahead += 1000.0f;
					}
					// Of an order's dishes, those still short of their number first.
					Names open = need.open;
					std::stable_partition(open.begin(), open.end(), [&](const std::string& name) { return this->_short(name); });
					for (const std::string& name : open)
					{
						Step step = this->_obtain(name, 0);
						if (step.kind == Step::Kind::Click)
						{
							// A dish at hand still reaches a guest who has just ordered within the quick window: fetched
							// before anything but a serve.
							const Guest& guest = *need.guest;
							const bool quick =
							    (this->view.task == Task::Quick && step.takes && need.missing.size() == 1 &&
							     step.eta + step.station->workTime + this->_walk(step.station->x, step.station->y, guest.x, guest.y) < guest.quickLeft);
							// With the wait bounded, a dish that cooks by itself is put on before anything is taken in hand.
							const bool starts = (this->view.task == Task::WaitUnder && !step.takes);
							this->_add(quick ? Serve - 1 : (starts ? Produce + 1 : Produce), ahead + rank * rankSeconds + step.eta,
							           step.station->id, "make " + name + " for " + need.guest->id);
							rank += 1.0f;
						}
					}
				}
			}

			// Nothing ordered is left to make: the most asked-for item is made ready for guests still
			// coming in, keeping a tray slot free.
			void _prepare()
			{
				// Quick serves are made with the dish in hand as the guest orders: worth making ready while the
				// open orders wait for their stations, and for the next guest before it comes in while the day
				// has guests to come.
				const bool quick = (this->view.task == Task::Quick);
				const bool dayGoesOn = (this->view.timeLimit <= 0.0f || this->view.time < this->view.timeLimit - closingSeconds);
				const int coming = std::max(this->view.arriving, (quick && dayGoesOn ? 1 : 0));
				if (!this->view.makeAhead || coming <= 0 || this->view.popular.empty() || this->_freeSlots() < 2)
				{
					return;
				}
				for (const Need& need : this->needs)
				{
					if (!need.open.empty() && !quick)
					{
						return;
					}
				}
				const std::string& item = this->view.popular.front();
				int ready = (int)std::count(this->view.inventory.begin(), this->view.inventory.end(), item);
				auto under = this->underWay.find(item);
				ready += (under != this->underWay.end() ? under->second : 0);
				for (const Need& need : this->needs)
				{
					ready -= (int)std::count(need.missing.begin(), need.missing.end(), item);
					ready -= (int)std::count(need.held.begin(), need.held.end(), item);
				}
				if (ready >= coming)
				{
					return;
				}
				Step step = this->_obtain(item, 0);
				if (step.kind == Step::Kind::Click)
				{
					this->_add(quick ? Partial + 1 : Prepare, 0.0f, step.station->id, "make " + item + " ready for the next guest");
				}
			}

			void _curiosities()
			{
				const bool late = (this->view.timeLimit > 0.0f && this->view.time > this->view.timeLimit * 0.6f);
				for (const std::string& id : this->view.curiosities)
				{
					this->_add(late ? CuriousLate : Curious, 0.0f, id, "look at " + id);
				}
			}

			// A full tray of what nobody waits for blocks the work for those who do: a spare item goes,
			// the one least asked for this day first.
			Decision _discard() const
			{
				bool blocked = false;
				for (const Need& need : this->needs)
				{
					blocked = blocked || !need.open.empty();
				}
				if (this->_freeSlots() > 0 || !(blocked || this->rescueBlocked) || this->view.tutorial)
				{
					return {};
				}
				int chosen = -1;
				size_t rank = 0;
				for (size_t slot = 0; slot < this->view.inventory.size(); ++slot)
				{
					const std::string& name = this->view.inventory[slot];
					auto found = this->spare.find(name);
					if (found == this->spare.end() || found->second <= 0)
					{
						continue;
					}
					auto asked = std::find(this->view.popular.begin(), this->view.popular.end(), name);
					const size_t place =
					    (asked == this->view.popular.end() ? this->view.popular.size() : asked - this->view.popular.begin());
					if (chosen < 0 || place > rank)
					{
						chosen = (int)slot;
						rank = place;
					}
				}
				if (chosen < 0)
				{
					return {};
				}
				return {"", chosen, "throw away " + this->view.inventory[chosen] + ", which nobody waits for"};
			}

			// Where a click sends the cook and the seconds it works there; false for a place the plan does not know.
			bool _place(const std::string& id, float& x, float& y, float& work) const
			{
				if (const Station* station = this->_station(id))
				{
					x = station->x;
					y = station->y;
					work = station->workTime;
					return true;
				}
				if (id == this->view.checkoutId)
				{
					x = this->view.checkoutX;
					y = this->view.checkoutY;
					work = this->view.checkoutWork;
					return true;
				}
				for (const Guest& guest : this->view.guests)
				{
					if (guest.clickId == id)
					{
						x = guest.x;
						y = guest.y;
						work = 0.0f;
						return true;
					}
				}
				return false;
			}

			// With nothing to burn, the cook is not sent off to a place it could not come back from (the
			// action, the player's pause after it, the walk back) before a dish on a station burns; nor, with
			// the guests' wait bounded, served in turn or each dish counted, before a dish a guest waits for
			// burns: made twice, it keeps everyone waiting; nor, on any day, for less than a serve from the
			// base of a dish a guest waits for: the take and its topping are two clicks, too many to leave to
			// the last moment.
			bool _leavesToBurn(const Candidate& candidate) const
			{
				const bool careful = (this->view.careful || this->view.task == Task::BurnNothing);
				const bool waited =
				    (this->view.task == Task::WaitUnder || this->view.task == Task::InTurn || this->view.task == Task::EachDish);
				float x = 0.0f;
				float y = 0.0f;
				float work = 0.0f;
				if (candidate.priority >= PayUrgent || !this->_place(candidate.id, x, y, work))
				{
					return false;
				}
				const float away = (this->_walk(this->view.cookX, this->view.cookY, x, y) + work) * (1.0f + this->view.rest);
				for (const Station& station : this->view.stations)
				{
					const bool cooker = (station.kind == Station::Kind::MapItem && station.processTime > 0.0f);
					const bool processor = (station.kind == Station::Kind::Processor && !station.item.empty());
					const bool watched = (waited && contains(this->useful, station.item));
					const bool base = (candidate.priority < Serve && contains(this->useful, station.item) &&
					                   !this->_isFinal(station.item) && this->_endsOnTray(station.item));
					if (!(careful || watched || base) || station.id == candidate.id || !(cooker || processor) ||
					    !(station.processing || station.processed) || station.burnt || (station.held && candidate.id == this->finishesHeld))
					{
						continue;
					}
					const float back = away + this->_walk(x, y, station.x, station.y) + station.workTime +
					                   this->_finishing(station, station.item) + burnMargin;
					if (back > station.untilBurnt)
					{
						return true;
					}
				}
				return false;
			}

			Decision _choose() const
			{
				const Candidate* best = nullptr;
				for (const Candidate& candidate : this->candidates)
				{
					if (this->_leavesToBurn(candidate))
					{
						continue;
					}
					if (best == nullptr || candidate.priority > best->priority ||
					    (candidate.priority == best->priority && candidate.cost < best->cost))
					{
						best = &candidate;
					}
				}
				if (best == nullptr || best->priority < (this->rescueBlocked ? Serve : Produce))
				{
					const Decision discard = this->_discard();
					if (discard.discard >= 0)
					{
						return discard;
					}
				}
				if (best == nullptr)
				{
					return {};
				}
				return {best->id, -1, best->why};
			}
		};
	} // namespace

	Decision decide(const View& view)
	{
		return Planner(view).decide();
	}
} // namespace kitchen
