#pragma once

namespace kelda::test
{
	// Until the scene framework opens "vantor.IObservable" itself: a stand-in that answers and takes
	// "visible" and ends its chain with the property error; then "tarvos.game.Viewable" on top of it.
	void declareObservableStandIn();
	// Until the game framework opens them: "tarvos.game.MapObject" answering "id" and
	// "tarvos.game.Interactable" with nothing of its own, on top of the Viewable.
	void declareInteractableStandIn();
} // namespace kelda::test
