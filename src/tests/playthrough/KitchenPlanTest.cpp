/*
 * Builds small kitchens by hand, asks kitchen::decide for the next click in each, and compares the
 * answer with the one written beside the picture. The builders make stations and guests with
 * workable values, and kitchenOf sets them in a View at 10 s of a 90 s day. Most scenes are one
 * View altered step by step, with a copy stored after an alteration, so a case inherits what the
 * lines above it set and their order matters. The test then walks the finished list and reduces
 * each decision to a single string, a tray slot or an id, so one comparison serves both kinds of
 * click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/KitchenPlan.h"

// The model player's choices on small kitchens: each case a picture of a level and the map object a
// competent cook clicks next.
namespace
{
	using kitchen::Check;
	using kitchen::Guest;
	using kitchen::Station;
	using kitchen::View;
	using Kind = Station::Kind;

	// A station that can be clicked at once and gives its item after half a second of work. The
	// stove builder starts from it, so a change to these values reaches the stoves too.
	Station shelf(const std::string& id, const std::string& item, float x = 100.0f)
	{
		Station station;
		station.id = id;
		station.kind = Kind::MapItem;
		station.item = item;
		station.check = Check::Ok;
		station.workTime = 0.5f;
		station.x = x;
		return station;
	}

	// A station that cooks its item for 4 s and burns it 6 s later.
	Station stove(const std::string& id, const std::string& item, const std::string& state, float x = 100.0f)
	{
		// The shelf's check of Ok is only a starting value; the state decides it again below. A
		// state string that matches none of the names compared here ends up the same as "idle".
		Station station = shelf(id, item, x);
		station.processTime = 4.0f;
		// Halfway through: 2 of the 4 s are left while cooking, and nothing is left in the other
		// states.
		station.untilDone = (state == "cooking" ? 2.0f : 0.0f);
		// The huge number means no burning in sight. A cooking stove gets it too, so the cases
		// that weigh a walk against a dish on the stove set untilBurnt themselves after building
		// it.
		station.untilBurnt = (state == "done" ? 5.0f : state == "burning" ? 0.5f : 1e9f);
		station.processing = (state == "cooking");
		// A burning dish is still a finished one that can be fetched; only its half second until
		// burnt, against 5 s, tells it from "done".
		station.processed = (state == "done" || state == "burning");
		// A click on a stove that is cooking is not taken, while on an idle one it starts the dish
		// and on a done one it fetches it.
		station.check = (state == "cooking" ? Check::Failed : Check::Ok);
		return station;
	}

	// Turns input into output; empty, or holding the output under way or done.
	Station processor(const std::string& id, const std::string& input, const std::string& output, const std::string& state)
	{
		Station station;
		station.id = id;
		station.kind = Kind::Processor;
		station.recipes[input] = output;
		station.processTime = 5.0f;
		station.x = 300.0f;
		// Only an empty processor takes input. Its item then stays unset, so the station offers
		// its output only once the output is under way or done.
		station.canProcess = (state == "empty");
		if (state != "empty")
		{
			station.item = output;
			station.processing = (state == "processing");
			station.processed = (state == "done");
			station.untilDone = (state == "processing" ? 3.0f : 0.0f);
			// Counted from now in both states: a processor with 3 s to go has 5 s left after it is
			// done, a done one has the full 8 s.
			station.untilBurnt = 8.0f;
		}
		// An empty processor refuses the click as well as a busy one, since the input goes in by a
		// click on the input's own station: the grill case below expects "meat_box", not "grill".
		station.check = (state == "done" ? Check::Ok : Check::Failed);
		return station;
	}

	// What it makes goes into generates and not into item, so it is a source for refilling another
	// station's stock. The 2 s of cooldown are set only together with Check::Cooldown, which keeps
	// the two fields in agreement.
	Station generator(const std::string& id, const std::vector<std::string>& items, Check check)
	{
		Station station;
		station.id = id;
		station.kind = Kind::Generator;
		station.generates = items;
		station.check = check;
		station.cooldown = (check == Check::Cooldown ? 2.0f : 0.0f);
		station.x = 500.0f;
		return station;
	}

	Guest guest(const std::string& id, const std::vector<std::string>& wants, float patience = 30.0f)
	{
		// The values go in by position: the guest's id, the id to click, the wishes, the patience.
		// Both ids are the same for a guest served directly; a guest at a table gets a different
		// second one.
		return {id, id, wants, patience};
	}

	View kitchenOf(const std::vector<Station>& stations, const std::vector<Guest>& guests)
	{
		View view;
		// 80 s of the day are left, so neither its end nor its late part plays a role until a case
		// moves the time.
		view.time = 10.0f;
		view.timeLimit = 90.0f;
		view.stations = stations;
		view.guests = guests;
		view.checkoutId = "checkout";
		// The items that count as whole dishes. Bread, cheese, patty and bun are left out, being
		// only parts of the recipes below.
		view.finals = {"soup", "sandwich", "tomato_soup", "burger", "salad"};
		// The order of the parts counts: the combination cases expect the bread first and the
		// cheese only once the bread is among the ingredients.
		view.recipes["sandwich"] = {"bread", "cheese"};
		view.recipes["burger"] = {"patty", "bun"};
		return view;
	}

	// The trattoria's pasta: the pasta pot boils pasta into spaghetti (state as processor's), the base of
	// spaghetti al pomodoro, topped at the sauce pot; a guest waits for one.
	View pastaKitchen(const std::string& pot)
	{
		// The cases reach into this list by index: 1 is the pasta pot and 2 the sauce pot. The
		// three stand 150 units apart, the pot in the middle.
		View view = kitchenOf({shelf("pasta_box", "pasta", 150.0f), processor("pasta_pot", "pasta", "spaghetti", pot),
		                       shelf("sauce_pot", "tomato_sauce", 450.0f)},
		                      {guest("nia", {"spaghetti_pomodoro"})});
		// The dish is made known as a whole one and as a recipe in this view alone; the spaghetti
		// itself stays out of the finals, so it can only be finished with the sauce.
		view.finals.push_back("spaghetti_pomodoro");
		view.recipes["spaghetti_pomodoro"] = {"spaghetti", "tomato_sauce"};
		return view;
	}

	struct Case
	{
		// Only the pointer is kept, so the text must outlive the list; the cases pass string
		// literals.
		const char* what;
		View view;
		// The id clicked next ("tray N": the tray's slot N thrown away); empty: nothing is worth a click.
		std::string expected;
	};

	std::vector<Case> cases()
	{
		std::vector<Case> result;
		// Copies the view as it stands at the call, so later changes to the same variable leave
		// the stored case alone. Moving an add, or an assignment between two of them, changes the
		// picture of the cases below it.
		auto add = [&](const char* what, const View& view, const std::string& expected) { result.push_back({what, view, expected}); };

		View served = kitchenOf({shelf("pot", "soup"), stove("grill", "soup", "burning")}, {guest("ann", {"soup"})});
		served.inventory = {"soup"};
		add("a done station about to burn is saved before a guest is served", served, "grill");
		// Takes away the grill, the last station, so that nothing is burning any more and the soup
		// in hand decides.
		served.stations.pop_back();
		add("a guest whose whole order is in hand is served", served, "ann");
		served.payable = 1;
		add("serving goes before the payment", served, "ann");
		served.inventory.clear();
		served.guests.clear();
		add("a guest waiting to pay is cashed", served, "checkout");

		// Ben comes first in the list but has 40 s left against cid's 8 s, so patience has to win
		// over the order of the guests.
		View impatient = kitchenOf({shelf("pot", "soup", 100.0f), shelf("bread_box", "bread", 50.0f)},
		                           {guest("ben", {"sandwich"}, 40.0f), guest("cid", {"soup"}, 8.0f)});
		add("the guest with the least patience is seen to first", impatient, "pot");

		View combination = kitchenOf({shelf("bread_box", "bread"), shelf("cheese_box", "cheese"), shelf("pot", "soup")},
		                             {guest("dan", {"sandwich"}, 10.0f)});
		add("a combination starts with its first step", combination, "bread_box");
		combination.ingredients = {"bread"};
		add("a combination goes on with its next step", combination, "cheese_box");
		// Eve has 5 s to dan's 10 s and would be seen to first, but a click on the pot would lose
		// the bread already laid out.
		combination.guests.push_back(guest("eve", {"soup"}, 5.0f));
		add("a final item is not taken while it would throw the combination away", combination, "cheese_box");

		View grill =
		    kitchenOf({shelf("bun_box", "bun", 50.0f), shelf("meat_box", "meat", 400.0f), processor("grill", "meat", "patty", "empty")},
		              {guest("fay", {"burger"})});
		// The burger's first part is the patty, which only the grill makes from meat. The bun can
		// be taken at once and still has to wait, here and while the grill is busy.
		add("an input goes into an empty processor for what a guest wants", grill, "meat_box");
		grill.stations[2] = processor("grill", "meat", "patty", "processing");
		add("nothing is clicked while the only way on waits for the processor", grill, "");
		grill.stations[2] = processor("grill", "meat", "patty", "done");
		add("a done processor is emptied", grill, "grill");

		View cooking = kitchenOf({stove("stove", "tomato_soup", "idle")}, {guest("gus", {"tomato_soup"})});
		add("an idle station starts cooking what a guest wants", cooking, "stove");
		cooking.stations[0] = stove("stove", "tomato_soup", "cooking");
		add("a station that cooks what is wanted is not disturbed", cooking, "");
		cooking.stations[0] = stove("stove", "tomato_soup", "done");
		add("a cooked item is fetched", cooking, "stove");
		// The view's tray list stays empty here; the station's own check alone says that the item
		// cannot be taken.
		cooking.stations[0].check = Check::InventoryFull;
		add("a full tray leaves the cooked item where it is", cooking, "");

		View stock = kitchenOf({shelf("salad_bowl", "salad"), generator("garden", {"salad"}, Check::Ok)}, {guest("hal", {"salad"})});
		// The builder does not derive one from the other, so stock and check are changed together,
		// here and where the shelf is filled again.
		stock.stations[0].maxStock = 3;
		stock.stations[0].stock = 0;
		stock.stations[0].check = Check::StockEmpty;
		add("an empty stock is filled at its generator", stock, "garden");
		stock.stations[1] = generator("garden", {"salad"}, Check::Cooldown);
		add("a generator that cools down is waited for", stock, "");
		stock.stations[0].stock = 2;
		stock.stations[0].check = Check::Ok;
		add("an item in stock is taken", stock, "salad_bowl");

		View full = kitchenOf({shelf("pot", "soup"), shelf("bread_box", "bread")}, {guest("ivy", {"soup", "sandwich"}, 20.0f)});
		// The soup is one half of ivy's order and the tray has no room to make the other half.
		// With room left, the same half order sends the cook for bread first, as a case about
		// guests in turn shows further down.
		full.inventory = {"soup", "tomato_soup", "burger"};
		full.inventoryLimit = 3;
		add("a full tray gives a guest what it holds of the order", full, "ivy");

		// The id and the id to click differ, and the second is the one expected.
		View table = kitchenOf({shelf("pot", "soup")}, {{"leader", "table_2", {"soup", "soup"}, 20.0f}});
		table.inventory = {"soup", "soup"};
		add("a group seated at a table is served at the table", table, "table_2");

		View lesson = kitchenOf({shelf("pot", "soup")}, {guest("jo", {"soup"})});
		// Gives the cook a second thing to do, so that the allowed list has something to rule out.
		lesson.payable = 1;
		lesson.tutorial = true;
		lesson.allowed = {"pot"};
		add("during a lesson only the allowed object is clicked", lesson, "pot");
		// Under a lesson an empty list allows nothing; it does not lift the restriction, although
		// the pot and the checkout both still have work.
		lesson.allowed.clear();
		add("a lesson step without a click takes none", lesson, "");

		View mouse = kitchenOf({shelf("pot", "soup")}, {guest("kim", {"soup"})});
		mouse.curiosities = {"mouse"};
		add("early in the day the mouse waits for a quiet moment", mouse, "pot");
		mouse.time = 70.0f;
		add("late in the day the mouse is looked for before the work", mouse, "mouse");
		mouse.guests.clear();
		// Back to the early hour, so that the absence of guests and not the time of day sends the
		// cook to the mouse.
		mouse.time = 10.0f;
		add("a quiet moment is used to look for the mouse", mouse, "mouse");

		View spare = kitchenOf({shelf("pot", "soup"), shelf("bread_box", "bread")}, {guest("lea", {"soup"})});
		spare.inventory = {"sandwich", "burger", "salad"};
		// Runs from the most to the least asked for. The burger comes last in it and lies in slot
		// 1 of the tray, slots being counted from 0, hence "tray 1".
		spare.popular = {"salad", "sandwich", "burger"};
		spare.stations[0].check = Check::InventoryFull;
		add("a full tray of what nobody waits for loses the item least asked for", spare, "tray 1");
		spare.inventory = {"sandwich", "burger"};
		spare.stations[0].check = Check::Ok;
		add("a tray with room keeps its spare items", spare, "pot");

		View refused = kitchenOf({shelf("pot", "soup", 100.0f), shelf("pot_2", "soup", 900.0f)}, {guest("max", {"soup"})});
		add("the nearer station is used", refused, "pot");
		refused.blocked = {"pot"};
		add("a station whose click was not taken is passed over for a while", refused, "pot_2");

		// One guest waits to pay, another eats at the counter; the cook has nothing else to do.
		View payers = kitchenOf({shelf("pot", "soup")}, {});
		payers.payable = 1;
		payers.eating = 1;
		// The payer keeps its heart for 8 s and the next one is ready in 3 s, so waiting costs
		// nothing.
		payers.payerCalm = 8.0f;
		payers.nextPayer = 3.0f;
		add("a lone payer waits for the guest who finishes eating before it loses a heart", payers, "");
		payers.arriving = 1;
		add("a payer whose place a guest coming in needs pays alone", payers, "checkout");
		payers.task = kitchen::Task::Combos;
		payers.payerPatience = 20.0f;
		add("a task of payments together holds the payer all the same", payers, "");
		// Now 12 s against a calm of 8 s: the heart is lost, but the payer's 20 s of patience
		// still cover the wait.
		payers.nextPayer = 12.0f;
		add("that task holds a payer even at a heart's cost", payers, "");
		// Half a second short of the 20 s of patience is too close to wait for.
		payers.nextPayer = 19.5f;
		add("that task never holds a payer until it leaves", payers, "checkout");
		// A negative value stands for no further payer to expect, so there is nothing to hold this
		// one for until toServe gives a reason again.
		payers.nextPayer = -1.0f;
		payers.eating = 0;
		add("that task pays a payer with nobody else at the counter at once", payers, "checkout");
		payers.toServe = 1;
		add("that task holds a payer for a guest at the counter still to be served", payers, "");
		payers.payerPatience = 5.0f;
		add("that task lets a held payer go before its patience runs out", payers, "checkout");
		payers.task = kitchen::Task::None;
		payers.payerPatience = 20.0f;
		add("a level without that task holds no payer for a guest still to be served", payers, "checkout");
		payers.task = kitchen::Task::Combos;
		payers.toServe = 0;
		payers.eating = 1;
		payers.nextPayer = 3.0f;
		payers.task = kitchen::Task::None;
		payers.arriving = 0;
		// Still under the 8 s of calm, but by half a second only, which is too little to wait on.
		payers.nextPayer = 7.5f;
		add("a payer who would lose a heart first pays alone", payers, "checkout");
		payers.nextPayer = -1.0f;
		add("a payer with nobody eating behind pays at once", payers, "checkout");
		// The same 3 s made a lone payer wait above; with two already at the till the cook no
		// longer waits for a third.
		payers.payable = 2;
		payers.nextPayer = 3.0f;
		add("two waiting pay together at once", payers, "checkout");

		View ready = kitchenOf({shelf("pot", "soup")}, {});
		ready.arriving = 2;
		ready.popular = {"soup"};
		add("a quiet moment makes the most asked-for item ready for guests coming in", ready, "pot");
		// Two soups for the two guests coming in: the tray already covers them.
		ready.inventory = {"soup", "soup"};
		add("no more is made than the guests coming in will eat", ready, "");

		// Each task kind as the player plays for it: two guests want what the tray holds.
		using kitchen::Task;
		View counted = kitchenOf({shelf("pot", "soup")}, {guest("ann", {"soup"}, 20.0f), guest("bob", {"soup"}, 25.0f)});
		counted.inventory = {"soup"};
		add("without a task the more impatient guest is served first", counted, "ann");
		counted.guests[1].counts = true;
		counted.task = Task::ServedTo;
		add("the regular the task counts servings to is served first", counted, "bob");
		// Ann's 4 s outweigh the task's preference for bob; the next lines give her the 20 s back,
		// so the cases after this start from the calm situation again.
		counted.guests[0].patience = 4.0f;
		add("unless the other is about to leave", counted, "ann");
		counted.guests[0].patience = 20.0f;
		counted.guests[1].clickId = "table_small";
		for (Task task : {Task::Served, Task::Tables})
		{
			// Bob is still marked as counting from the earlier case, yet under these two tasks his
			// 25 s come after ann's 20 s.
			counted.task = task;
			add("a guest with the task's dish, or a table, waits its turn in patience order", counted, "ann");
		}
		counted.guests[1].patience = 15.0f;
		add("and is served where it sits", counted, "table_small");

		View quick = kitchenOf({shelf("pot", "soup")}, {guest("ann", {"soup"}, 10.0f), guest("bob", {"soup"}, 30.0f)});
		quick.inventory = {"soup"};
		quick.guests[1].quickLeft = 4.0f;
		quick.guests[1].x = 300.0f;
		add("without a task the dish goes to the more impatient guest", quick, "ann");
		quick.task = Task::Quick;
		add("quick serves: the dish goes to the guest who has just ordered", quick, "bob");
		quick.guests[0].patience = 4.0f;
		add("quick serves: unless the other guest is about to leave", quick, "ann");
		quick.guests[0].patience = 10.0f;
		quick.inventory.clear();
		// The shelf stands at bob's own 300, so once the croissant is in hand there is no further
		// walk to him.
		quick.stations.push_back(shelf("pastry_shelf", "croissant", 300.0f));
		quick.guests[1].wants = {"croissant"};
		quick.task = Task::None;
		add("without a task the first guest's dish is fetched first", quick, "pot");
		quick.task = Task::Quick;
		add("quick serves: a dish at hand is fetched while the quick window is open", quick, "pastry_shelf");
		// Half of the second left goes into the work at the shelf, which leaves too little for the
		// walk there; the cook turns to ann's soup instead.
		quick.guests[1].quickLeft = 1.0f;
		add("but not once the walk would close it", quick, "pot");
		View coming = kitchenOf({shelf("pastry_shelf", "croissant")}, {});
		coming.popular = {"croissant"};
		add("without a task nothing is made before a guest comes in", coming, "");
		coming.task = Task::Quick;
		add("quick serves: the dish asked for most is taken in hand for the next guest before one comes in", coming, "pastry_shelf");
		coming.inventory = {"croissant"};
		add("quick serves: one in hand is enough while nobody is seen coming", coming, "");
		coming.inventory.clear();
		coming.time = 80.0f;
		add("quick serves: nothing is made ready when the day is about to close", coming, "");

		View happy = kitchenOf({shelf("pot", "soup")}, {guest("ann", {"soup"}, 10.0f), guest("bob", {"soup"}, 20.0f)});
		happy.inventory = {"soup"};
		// Calm and patience point to different guests: ann leaves sooner, 10 s to 20 s, but bob
		// loses a heart sooner, 2 s to 8 s. Only the task changes the choice.
		happy.guests[0].calm = 8.0f;
		happy.guests[1].calm = 2.0f;
		add("without a task the more impatient guest is served", happy, "ann");
		happy.task = Task::Happy;
		add("happy guests: the guest about to lose a heart is served", happy, "bob");
		happy.guests.pop_back();
		happy.payable = 1;
		// Below ann's calm of 8 s, so under this task the payer is the more pressing of the two.
		happy.payerCalm = 3.0f;
		add("happy guests: a payer about to lose a heart is cashed before a serve", happy, "checkout");
		happy.task = Task::None;
		add("without that task serving goes first", happy, "ann");
		happy.payerPatience = 3.0f;
		add("a payer about to walk out unpaid is cashed before a serve, whatever the task", happy, "checkout");

		View careful = kitchenOf({stove("stove", "tomato_soup", "done")}, {});
		add("without a task a dish nobody wants is left while it has time", careful, "");
		careful.task = Task::BurnNothing;
		add("burn nothing: a done dish is fetched well before it would burn", careful, "stove");
		// Nobody is waiting, so all three slots are equally useless, and the first is the one to
		// go.
		careful.inventory = {"bread", "bread", "bread"};
		careful.stations[0].check = Check::InventoryFull;
		add("burn nothing: a full tray throws away what nobody wants to make room", careful, "tray 0");
		careful.task = Task::None;
		add("without that task a full tray is kept", careful, "");

		// A dish on the stove burns 7 s from now; the till is 300 units off, a second and a half away.
		View watched = kitchenOf({stove("stove", "tomato_soup", "cooking")}, {});
		watched.stations[0].untilBurnt = 7.0f;
		// The cook stands at the stove. Going to the till and back takes twice a second and a half
		// and the payment 1 s, 4 s in all out of the 7.
		watched.cookX = 100.0f;
		watched.checkoutX = 400.0f;
		watched.checkoutWork = 1.0f;
		watched.payable = 1;
		watched.task = Task::BurnNothing;
		add("burn nothing: the payment is taken while the cook can be back at the stove in time", watched, "checkout");
		watched.rest = 1.0f;
		add("burn nothing: a player who pauses as long again after the payment waits at the stove", watched, "");
		watched.payerPatience = 3.0f;
		add("burn nothing: a payer about to walk out unpaid is cashed all the same", watched, "checkout");
		watched.payerPatience = 30.0f;
		watched.task = Task::None;
		add("without that task the payment is taken", watched, "checkout");

		// Twenty seconds into the day ann ordered at 2 s, bob at 5 s; the tray holds a soup.
		View turn = kitchenOf({shelf("bread_box", "bread"), shelf("cheese_box", "cheese"), shelf("pot", "soup")},
		                      {guest("ann", {"sandwich"}, 25.0f), guest("bob", {"soup"}, 15.0f)});
		turn.time = 20.0f;
		turn.guests[0].ordered = 2.0f;
		turn.guests[1].ordered = 5.0f;
		// Something is ready to hand over from the start, so a case that does not serve bob shows
		// that his turn and not an empty tray held him back.
		turn.inventory = {"soup"};
		add("without a task a dish in hand goes to the guest who wants it", turn, "bob");
		turn.task = Task::InTurn;
		add("in turn: nobody is served before the guest who ordered first has a dish; its dish is made", turn, "bread_box");
		turn.guests[1].patience = 4.0f;
		add("in turn: not even a guest about to leave", turn, "bread_box");
		// One dish is enough to open the way for the guests after ann; her order need not be
		// complete.
		turn.guests[0].begun = true;
		add("in turn: once the first has had a dish, the next is served", turn, "bob");
		turn.guests[1].patience = 15.0f;
		// Undoes the dish ann has had, so that the order times alone decide the next cases.
		turn.guests[0].begun = false;
		turn.guests[0].ordered = 6.0f;
		add("in turn: a guest who ordered first is served first", turn, "bob");
		turn.guests[0].ordered = 5.0f;
		add("in turn: two who ordered in the same moment are both in turn", turn, "bob");
		turn.guests[0].ordered = 2.0f;
		turn.guests[1].wants = {"salad"};
		turn.stations.push_back(shelf("salad_bowl", "salad"));
		turn.task = Task::None;
		add("without a task the more impatient guest's dish is fetched first", turn, "salad_bowl");
		turn.task = Task::InTurn;
		add("in turn: the first in turn's dish is made before the dish of a guest after it", turn, "bread_box");
		View share = kitchenOf({shelf("pot", "soup")}, {guest("ann", {"soup"}, 25.0f), guest("bob", {"soup"}, 15.0f)});
		share.guests[0].ordered = 2.0f;
		share.guests[1].ordered = 5.0f;
		share.inventory = {"soup"};
		add("without a task one soup for two goes to the more impatient", share, "bob");
		share.task = Task::InTurn;
		add("in turn: it goes to the guest who ordered first", share, "ann");
		// No station here gives salad, so bob offers no click of his own. He matters only as
		// somebody waiting behind ann, which is why taking him away turns the last answer back to
		// the bread.
		View part = kitchenOf({shelf("bread_box", "bread"), shelf("cheese_box", "cheese"), shelf("pot", "soup")},
		                      {guest("ann", {"soup", "sandwich"}, 25.0f), guest("bob", {"salad"}, 20.0f)});
		part.guests[0].ordered = 2.0f;
		part.guests[1].ordered = 5.0f;
		part.inventory = {"soup"};
		add("without a task the rest of an order is made before the part in hand is brought", part, "bread_box");
		part.task = Task::InTurn;
		add("in turn: the first's part in hand is brought at once, so those after it may be served", part, "ann");
		part.guests.pop_back();
		add("in turn: with nobody after it the rest is made first", part, "bread_box");

		// Twenty seconds into the day, twenty-five seconds' wait allowed: ann ordered at once, bob just now.
		View wait = kitchenOf({shelf("pot", "soup")}, {guest("ann", {"soup"}, 12.0f), guest("bob", {"soup"}, 30.0f)});
		wait.time = 20.0f;
		// With the time at 20 s, ann has waited 20 of the 25 s and bob 1 s.
		wait.waitLimit = 25.0f;
		wait.inventory = {"soup"};
		wait.guests[0].ordered = 0.0f;
		wait.guests[1].ordered = 19.0f;
		wait.guests[1].quickLeft = 4.0f;
		wait.task = Task::Quick;
		add("quick serves: the soup goes to the guest who has just ordered", wait, "bob");
		wait.task = Task::WaitUnder;
		add("a bounded wait: the soup goes to the guest nearest the limit", wait, "ann");
		// Patience now speaks for bob, 10 s to 18 s, while the wait speaks for ann, 20 s to bob's
		// 8 s, so the two rules give different answers.
		wait.guests[0].patience = 18.0f;
		wait.guests[1].patience = 10.0f;
		wait.guests[1].ordered = 12.0f;
		wait.guests[1].quickLeft = 0.0f;
		wait.task = Task::None;
		add("without a task the more impatient guest is served", wait, "bob");
		wait.task = Task::WaitUnder;
		add("a bounded wait: a patient guest who has waited longer goes first", wait, "ann");
		// ann ordered at once, bob just now: ann's bread is far off, bob's soup at hand.
		View limit = kitchenOf({shelf("bread_box", "bread", 900.0f), shelf("cheese_box", "cheese", 900.0f), shelf("pot", "soup", 100.0f)},
		                       {guest("ann", {"sandwich"}, 20.0f), guest("bob", {"soup"}, 30.0f)});
		limit.time = 15.0f;
		limit.waitLimit = 25.0f;
		limit.guests[1].ordered = 14.0f;
		add("without a task a dish at hand for the next guest goes before a far one for the first", limit, "pot");
		limit.task = Task::WaitUnder;
		add("a bounded wait: the first guest's order is begun however far", limit, "bread_box");
		// Added at the end so that the pop_back further down takes exactly this stove away again.
		limit.stations.push_back(stove("stove", "tomato_soup", "idle", 900.0f));
		limit.guests[1].wants = {"tomato_soup"};
		limit.guests[0].wants = {"soup"};
		add("a bounded wait: a dish that cooks by itself is put on before one is taken in hand", limit, "stove");
		limit.task = Task::None;
		add("without a task the dish at hand for the first guest goes first", limit, "pot");
		limit.guests[0].wants = {"sandwich"};
		limit.guests[1].wants = {"soup"};
		limit.stations.pop_back();
		limit.payable = 1;
		add("without a task a payment goes before the dishes", limit, "checkout");
		limit.task = Task::WaitUnder;
		add("a bounded wait: a payer waits while a guest nears the limit", limit, "bread_box");
		// Both guests have now waited 1 s of the 25 allowed, which leaves time for the till.
		limit.guests[0].ordered = 14.0f;
		add("a bounded wait: a payer is cashed while every guest is far from it", limit, "checkout");
		// A soup a guest waits for burns 4 s from now; the till is 300 units off.
		View kept = kitchenOf({stove("stove", "tomato_soup", "cooking")}, {guest("ann", {"tomato_soup"})});
		// The way to the till and back with the payment takes 1.5 + 1 + 1.5 = 4 s, all the time
		// the soup has, so nothing is left to fetch it in.
		kept.stations[0].untilBurnt = 4.0f;
		kept.cookX = 100.0f;
		kept.checkoutX = 400.0f;
		kept.checkoutWork = 1.0f;
		kept.payable = 1;
		kept.time = 15.0f;
		kept.waitLimit = 25.0f;
		kept.guests[0].ordered = 14.0f;
		add("without a task the payment is taken while a guest's dish cooks", kept, "checkout");
		for (Task task : {Task::WaitUnder, Task::InTurn, Task::EachDish})
		{
			kept.task = task;
			add("a bounded wait, guests in turn, each dish counted: the cook stays by a guest's dish it could not come back to in time",
			    kept, "");
		}
		// The task is still the last one of the loop above. With the tomato soup wanted by nobody,
		// the same burning time no longer keeps the cook at the stove.
		kept.guests[0].wants = {"soup"};
		kept.stations.push_back(shelf("pot", "soup", 100.0f));
		// The pot refuses the click, so ann's soup cannot be fetched and the payment is the only
		// work left.
		kept.stations[1].check = Check::Failed;
		add("but not by a dish nobody waits for", kept, "checkout");

		// A list of dishes each to be served a number of times: the salad is still short of it.
		View each = kitchenOf({shelf("pot", "soup"), shelf("salad_bowl", "salad")},
		                      {guest("ann", {"soup"}, 20.0f), guest("bob", {"salad"}, 21.0f)});
		// Both dishes are in hand, so the choice is purely whom to serve first. One second between
		// 20 s and 21 s counts as equally impatient, 5 s further down does not.
		each.inventory = {"soup", "salad"};
		each.shortDishes = {"salad"};
		add("without a task the more impatient guest is served first", each, "ann");
		each.task = Task::EachDish;
		add("each dish: of two as impatient, the guest with a dish still short of its number first", each, "bob");
		each.guests[1].patience = 25.0f;
		add("each dish: but not ahead of a guest clearly more impatient", each, "ann");
		each.inventory.clear();
		each.guests = {guest("cid", {"soup", "salad"})};
		each.task = Task::None;
		add("without a task an order's dishes are made in the order's order", each, "pot");
		each.task = Task::EachDish;
		add("each dish: the dish still short of its number is made first", each, "salad_bowl");
		each.shortDishes.clear();
		add("each dish: with every dish served often enough, the order's order again", each, "pot");

		// Spaghetti done, boiling over 3 s after; spaghetti is no dish of its own. Taken, it waits in the pot
		// until the sauce goes on, still boiling.
		View pasta = pastaKitchen("done");
		pasta.stations[1].untilBurnt = 1.0f;
		pasta.cookX = 300.0f;
		pasta.payable = 1;
		add("spaghetti about to boil over is taken from the pot", pasta, "pasta_pot");
		// From the pot the sauce is 150 units off, about three quarters of a second at the pace of
		// the till cases, and half a second of work follows. Waiting any longer would use up the 2
		// s.
		pasta.stations[1].untilBurnt = 2.0f;
		add("spaghetti is taken in time for the sauce to go on before it boils over", pasta, "pasta_pot");
		pasta.ingredients = {"spaghetti"};
		// Goes with the ingredient set above: the spaghetti counts as taken but is still in the
		// pot and can still boil over, so the sauce is more urgent than the payer.
		pasta.stations[1].held = true;
		add("spaghetti taken and still in the pot gets its sauce before the payment", pasta, "sauce_pot");
		pasta.guests.clear();
		pasta.task = Task::BurnNothing;
		add("burn nothing: spaghetti taken for nobody is finished, not taken again", pasta, "sauce_pot");
		pasta.task = Task::None;
		pasta.inventory = {"soup", "burger"};
		pasta.payable = 0;
		pasta.stations[1].untilBurnt = 1.0f;
		add("without a task spaghetti for nobody is left to boil over rather than fill the tray", pasta, "");
		pasta.inventory = {"soup", "burger", "salad"};
		// The tray holds soup, burger and salad in slots 0 to 2, and the burger is last in this
		// order, so slot 1 is the one to empty in the cases that follow.
		pasta.popular = {"salad", "soup", "burger"};
		pasta.stations[2].check = Check::InventoryFull;
		pasta.task = Task::BurnNothing;
		add("burn nothing: a full tray loses what nobody wants for the sauce to go on", pasta, "tray 1");
		// Back to the moment before the spaghetti is taken. No station reports a full tray now, so
		// the three items in it must be reason enough.
		pasta.ingredients.clear();
		pasta.stations[1].held = false;
		pasta.stations[2].check = Check::Ok;
		add("burn nothing: a full tray loses what nobody wants before the spaghetti is taken", pasta, "tray 1");
		pasta.guests = {guest("nia", {"spaghetti_pomodoro"})};
		pasta.task = Task::None;
		// Far from boiling over, so it is the waiting guest and not the pot that makes the room
		// worth a dish.
		pasta.stations[1].untilBurnt = 8.0f;
		pasta.inventory = {"soup", "burger", "salad"};
		add("a full tray of what nobody wants makes room for the spaghetti a guest waits for", pasta, "tray 1");

		// Spaghetti a guest waits for is done in a second and boils over 3 s later; the till is 600 units off.
		View boiling = pastaKitchen("processing");
		// The till is 3 s away and takes 1 s, so the cook is back after 7 s: too late for 4 s, in
		// good time for the 12 s set below.
		boiling.stations[1].untilDone = 1.0f;
		boiling.stations[1].untilBurnt = 4.0f;
		boiling.cookX = 300.0f;
		boiling.checkoutX = 900.0f;
		boiling.checkoutWork = 1.0f;
		boiling.payable = 1;
		add("the till waits while spaghetti a guest waits for would boil over meanwhile", boiling, "");
		boiling.stations[1].untilBurnt = 12.0f;
		add("the payment is taken while the cook is back at the pot in time", boiling, "checkout");
		boiling.stations[1].untilBurnt = 4.0f;
		// Filled by position past the four values that guest() gives, so this line depends on the
		// order of the members after patience as well.
		boiling.guests.push_back({"oli", "oli", {"soup"}, 20.0f, 0.0f, 0.0f, false, 900.0f, 0.0f});
		boiling.inventory = {"soup"};
		add("a guest whose dish is in hand is served all the same", boiling, "oli");
		return result;
	}
} // namespace

TEST(KitchenPlan, ACompetentCookClicksWhatTheKitchenNeedsNext)
{
	// The check does not stop the loop, so one run reports each case that differs, with its
	// description and the reason the decision gives.
	for (const Case& each : cases())
	{
		const kitchen::Decision decision = kitchen::decide(each.view);
		// A slot of 0 or more means an item is thrown away and takes precedence over the id.
		// Otherwise the id stands, and an empty one matches the cases that expect no click.
		const std::string chosen = (decision.discard >= 0 ? "tray " + std::to_string(decision.discard) : decision.id);
		EXPECT_EQ(each.expected, chosen) << each.what << " (chose it to " << decision.why << ")";
	}
}
