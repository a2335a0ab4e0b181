#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

// What a competent cook does next, decided from a plain picture of the running level: the guests and
// what they still want, the stations with their timers and stock, what the cook carries. The picture
// is read from the model by ModelPlayer; the plan names the map object to click, as a player would.
// Kept free of the game so its rules can be tried on small kitchens of a test's own.
namespace kitchen
{
	// What a station's execute check answers now (the model's ExecuteResult, by value).
	enum class Check
	{
		Ok = 0,
		Failed = 1,
		InventoryFull = 2,
		Cooldown = 3,
		StockEmpty = 4,
		StockFull = 5
	};

	struct Guest
	{
		std::string id;
		// What a click serves the guest at: the guest, or the table of a group served there.
		std::string clickId;
		// Item names still missing from the order.
		std::vector<std::string> wants;
		// Seconds of patience left before the guest gives up.
		float patience = 0.0f;
		// Seconds before the guest loses a heart (on a day counting happy guests: before it can no longer pay happy),
		// and left for a quick serve (0: too late for one).
		float calm = 0.0f;
		float quickLeft = 0.0f;
		// Serving the guest counts for the level's task (its dish, the regular, a table, its line).
		bool counts = false;
		// Where the cook stands to serve the guest, map units.
		float x = 0.0f;
		float y = 0.0f;
		// Seconds into the day when the guest ordered, and whether something of its order (a group's: of any
		// of its guests) has been brought since.
		float ordered = 0.0f;
		bool begun = false;
	};

	// What the level's task counts or watches, as tasks.lua names the kinds.
	enum class Task
	{
		None,
		// A number of one dish (or of a category's dishes) served; the dishes that count are the guests'
		// counts marks.
		Served,
		// A number of servings to one guest (the regular).
		ServedTo,
		// Orders served before the guest has waited long.
		Quick,
		// Guests who pay in a good mood.
		Happy,
		// Payments taken together.
		Combos,
		// Seated groups served at their table.
		Tables,
		// Guests of one line (the bar) served their whole order.
		ServedAt,
		// No guest leaves unpaid.
		KeepEveryGuest,
		// No station burns a dish or lets it go cold.
		BurnNothing,
		// No guest waits longer than a number of seconds for its whole order, nor leaves without it.
		WaitUnder,
		// Guests served in the order they ordered: nobody gets a dish while one who ordered earlier has had
		// none of its order.
		InTurn,
		// Each dish of a list served a number of times.
		EachDish
	};

	struct Station
	{
		enum class Kind
		{
			// Hands out its item, from stock or for ever; with a process time it cooks it first.
			MapItem,
			// Turns an input item the cook takes elsewhere into its output.
			Processor,
			// Restocks the map items of its items.
			Generator
		};

		std::string id;
		Kind kind = Kind::MapItem;
		// A map item's item; a processor's current output (empty when it holds nothing).
		std::string item;
		// A processor's recipes: input item -> output item.
		std::map<std::string, std::string> recipes;
		// A generator's items.
		std::vector<std::string> generates;
		// Stock: maxStock <= 0 means no limit.
		int stock = 0;
		int maxStock = 0;
		// Seconds (scaled by the station's speeds): until done while processing, until burnt once done.
		float processTime = 0.0f;
		float untilDone = 0.0f;
		float untilBurnt = 0.0f;
		bool processing = false;
		bool processed = false;
		bool burnt = false;
		// A processor that takes an input now.
		bool canProcess = false;
		// Its item waits among the ingredients of the combination being assembled: the station lets it go only
		// once the combination is made (it goes on cooking till then), and another click on it changes nothing.
		bool held = false;
		// Seconds of cooldown left.
		float cooldown = 0.0f;
		float workTime = 0.0f;
		Check check = Check::Failed;
		// Where the cook stands to work there, map units.
		float x = 0.0f;
		float y = 0.0f;
	};

	struct View
	{
		// Seconds into the day and the day's length.
		float time = 0.0f;
		float timeLimit = 0.0f;
		std::vector<std::string> inventory;
		int inventoryLimit = 3;
		// The combination being assembled, in order.
		std::vector<std::string> ingredients;
		// Item -> its recipe, for items made by combining.
		std::map<std::string, std::vector<std::string>> recipes;
		// Items guests order.
		std::vector<std::string> finals;
		// Guests waiting to be served, the most impatient first or in any order.
		std::vector<Guest> guests;
		std::vector<Station> stations;
		std::string checkoutId;
		// Where the cook stands to take the payments, map units, and the seconds it spends there.
		float checkoutX = 0.0f;
		float checkoutY = 0.0f;
		float checkoutWork = 0.0f;
		// Guests at the checkout's front who wait to pay, and those still eating there.
		int payable = 0;
		int eating = 0;
		// Guests at the checkout's front still to be served (ordering or waiting for their order): each may
		// join a payer held for them.
		int toServe = 0;
		// Seconds before the first of those waiting to pay loses a heart, and until the first of those
		// eating there wants to pay (negative: nobody eats): the register takes everyone waiting at once,
		// and two or more together pay a bonus. A payer held keeps its counter place from the line.
		float payerCalm = 0.0f;
		float nextPayer = -1.0f;
		// Seconds before the first of those waiting to pay gives up and leaves unpaid (nobody waiting: never).
		float payerPatience = std::numeric_limits<float>::max();
		// The level's task, still to do (None once done, failed, or without one). When it counts payments
		// taken together, a payer is worth holding while others queue.
		Task task = Task::None;
		// Payments the task counts as taken together: held for until that many wait at the till.
		int together = 2;
		// Nothing may burn while the task is under way (it asks for it alone, or beside a dish served).
		bool careful = false;
		// Seconds a guest may wait for its whole order when the task bounds the wait.
		float waitLimit = 0.0f;
		// Guests who may wait for their orders at once when the task bounds the crowd (0: no bound).
		int crowdLimit = 0;
		// The task's line goes first: nobody else is served while a guest of it has had nothing.
		bool lineFirst = false;
		// Guests of that line who have not ordered yet.
		int lineComing = 0;
		// Dishes are made ready for guests still to come; not when the task bounds how long a dish is held.
		bool makeAhead = true;
		// The dishes the task still wants served more often.
		std::vector<std::string> shortDishes;
		// Guests in the restaurant who have not ordered yet, and the items ordered so far this day, the
		// most asked for first: what a player keeps ready for the next orders.
		int arriving = 0;
		std::vector<std::string> popular;
		// Interactables the plan knows nothing of (a mouse in a corner), not clicked yet this day.
		std::vector<std::string> curiosities;
		// While a lesson runs only these ids take a click; empty with tutorial set: none does.
		bool tutorial = false;
		std::vector<std::string> allowed;
		// Objects whose last click the game did not take: tried again later.
		std::vector<std::string> blocked;
		float cookX = 0.0f;
		float cookY = 0.0f;
		// Map units per second.
		float cookSpeed = 230.0f;
		// Seconds the player lets pass after an action for each second it took before it clicks again: the
		// slow player's 1 (as long again), the competent one's 0.
		float rest = 0.0f;
	};

	struct Decision
	{
		// The map object to click; empty: nothing worth a click now.
		std::string id;
		// Or the tray slot whose item nobody wants, thrown away to make room (-1: none).
		int discard = -1;
		std::string why;
	};

	Decision decide(const View& view);
} // namespace kitchen
