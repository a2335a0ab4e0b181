/*
 * Builds the argument record that goes with a triggered event and defines the texts that name the
 * library's events. The general constructor takes a receiver of unknown kind and works out by
 * runtime casts what it is, while the two short ones know the type at compile time. EventReceiver
 * stores its handlers under such texts, so registering and triggering meet through equal strings.
 */
#include "vessaui/Event.h"

#include "vessaui/Animator.h"
#include "vessaui/BaseObject.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace vessaui
{
	// A cast that does not fit yields null, so the pointers tell a handler what kind of receiver
	// it has. A Dataset that is no Animator gets dataset set and animator null; a null receiver
	// leaves all four null.
	EventArgs::EventArgs(const dstr& type, EventReceiver* receiver, const mvec2& position, const dstr& string, const vessa::Key& keyCode,
	                     const vessa::Button& buttonCode, void* userData)
	    : type(type), receiver(receiver), baseObject(dynamic_cast<BaseObject*>(receiver)), object(dynamic_cast<Object*>(receiver)),
	      animator(dynamic_cast<Animator*>(receiver)), dataset(dynamic_cast<Dataset*>(receiver)), position(position), string(string),
	      keyCode(keyCode), buttonCode(buttonCode), userData(userData)
	{
	}

	// Going from Object to its bases needs no runtime cast, and a null object makes the receiver
	// and baseObject null too.
	EventArgs::EventArgs(const dstr& type, Object* object) : type(type), receiver(object), baseObject(object), object(object) {}

	EventArgs::EventArgs(const dstr& type, Dataset* dataset) : type(type), receiver(dataset), dataset(dataset) {}

	// C++ promises no order between these and static objects of other source files, so
	// constructors of such objects should not read them.
	const dstr Event::DatasetLoaded = "DatasetLoaded";
	const dstr Event::DatasetUnloaded = "DatasetUnloaded";
	const dstr Event::RegisteredInDataset = "RegisteredInDataset";
	const dstr Event::UnregisteredFromDataset = "UnregisteredFromDataset";
	const dstr Event::TextureLoaded = "TextureLoaded";
	const dstr Event::TextureUnloaded = "TextureUnloaded";
	const dstr Event::AttachedToObject = "AttachedToObject";
	const dstr Event::DetachedFromObject = "DetachedFromObject";
	const dstr Event::MouseDown = "MouseDown";
	const dstr Event::MouseUp = "MouseUp";
	const dstr Event::MouseCancel = "MouseCancel";
	const dstr Event::MouseMove = "MouseMove";
	const dstr Event::MouseScroll = "MouseScroll";
	const dstr Event::KeyDown = "KeyDown";
	const dstr Event::KeyUp = "KeyUp";
	const dstr Event::ButtonDown = "ButtonDown";
	const dstr Event::ButtonUp = "ButtonUp";
	const dstr Event::ButtonTrigger = "ButtonTrigger";
	const dstr Event::EnabledChanged = "EnabledChanged";
	const dstr Event::AwakeChanged = "AwakeChanged";
	const dstr Event::Resized = "Resized";
	const dstr Event::FocusGained = "FocusGained";
	const dstr Event::FocusLost = "FocusLost";
	const dstr Event::HoverStarted = "HoverStarted";
	const dstr Event::HoverFinished = "HoverFinished";
	const dstr Event::TextChanged = "TextChanged";
	const dstr Event::TextKeyChanged = "TextKeyChanged";
	const dstr Event::LocalizationChanged = "LocalizationChanged";
	const dstr Event::SubmitEditText = "SubmitEditText";
	const dstr Event::ScrollSkinChanged = "ScrollSkinChanged";
	const dstr Event::SetProgressValue = "SetProgressValue";
	const dstr Event::SelectedChanged = "SelectedChanged";
	const dstr Event::Click = "Click";
	const dstr Event::NodeExpanded = "NodeExpanded";
	const dstr Event::NodeCollapsed = "NodeCollapsed";
	const dstr Event::AnimationDelayExpired = "AnimationDelayExpired";
	const dstr Event::AnimationExpired = "AnimationExpired";
} // namespace vessaui
