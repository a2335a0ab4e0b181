/*
 * Keeps the library's global state: factories by class name, datasets by name, and the settings
 * for viewport, cursor, localization and textures. init() fills the factory tables by asking a
 * short-lived instance of each built-in class for its name, and the create functions look classes
 * up there. Datasets enter and leave their table through the underscore functions, and a shared
 * flag suspends registration while temporary datasets are built or everything is torn down.
 * destroy() deletes the registered datasets and empties the tables, so it belongs between two
 * calls of init().
 */
#include "vessaui/vessaui.h"

#include <atomic>
#include <string_view>
#include <unordered_map>

#include "dorvik/Log.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"
#include "vessaui/Animator.h"
#include "vessaui/Animators.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/EditBox.h"
#include "vessaui/Exception.h"
#include "vessaui/GridView.h"
#include "vessaui/Image.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ListBox.h"
#include "vessaui/MinimalImage.h"
#include "vessaui/Object.h"
#include "vessaui/ObjectCallbackObject.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ObjectFilledRect.h"
#include "vessaui/ObjectRect.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/ScrollArea.h"
#include "vessaui/ScrollBar.h"
#include "vessaui/ScrollBarButtons.h"
#include "vessaui/SkinImage.h"
#include "vessaui/TextImageButton.h"
#include "vessaui/TileImage.h"
#include "vessaui/ToggleButton.h"
#include "vessaui/TreeView.h"

namespace vessaui
{
	dstr logTag = "vessaui";

	namespace
	{
		const dversion version(4, 2, 0, 0);

		// Class names differ in length, ends or middle far more often than not: a few of their bytes spread the
		// index's buckets without hashing the whole name for every element a dataset reads.
		struct ClassNameHash
		{
			// "Rect" starts from its length 4 and mixes in 'R', 'c' and 't': 606, then 79485, then
			// 10412651. Names that collide only cost an extra comparison, since the index still
			// compares whole names. The casts keep bytes above 127 from turning negative, and an
			// empty name, which has no bytes to read, hashes to 0.
			size_t operator()(std::string_view name) const
			{
				size_t hash = name.size();
				if (!name.empty())
				{
					hash = hash * 131 + (unsigned char)name.front();
					hash = hash * 131 + (unsigned char)name[name.size() / 2];
					hash = hash * 131 + (unsigned char)name.back();
				}
				return hash;
			}
		};

		// Values by name: the map lists the names in order, the index answers the look-ups, which a dataset makes
		// for every element it reads and every "dataset.image" name it is given. Names are whole byte strings,
		// zero bytes included.
		template <class V, class Hash = ClassNameHash> class NameTable
		{
		public:
			using Entries = dmap<dstr, V>;

			NameTable() = default;
			// The index points into the map's own nodes.
			NameTable(const NameTable&) = delete;
			NameTable& operator=(const NameTable&) = delete;

			bool hasKey(std::string_view name) const { return this->index.count(name) > 0; }

			V tryGet(std::string_view name, V defaultValue) const
			{
				auto found = this->index.find(name);
				// The index yields a map iterator, hence the double step to the value.
				return (found != this->index.end() ? found->second->second : defaultValue);
			}

			void set(const dstr& name, V value)
			{
				// An existing entry is left alone by try_emplace, so the value is assigned
				// afterwards in either case. Overwriting keeps the node and its key, and with them
				// the view held by the index.
				auto entry = this->byName.try_emplace(name, value).first;
				entry->second = value;
				// The map's own key: it stays where it is while the entry lives.
				this->index[std::string_view(entry->first)] = entry;
			}

			bool remove(std::string_view name)
			{
				auto found = this->index.find(name);
				if (found == this->index.end())
				{
					return false;
				}
				// The iterator is taken out and the index entry erased first, because its key is a
				// view of the string inside the map node. Erasing the node first would leave the
				// index with a dangling key.
				typename Entries::iterator entry = found->second;
				this->index.erase(found);
				this->byName.erase(entry);
				return true;
			}

			// Whether any name holds the value; the given name is looked up first.
			template <class P> bool holds(std::string_view name, P value) const
			{
				// A missing name yields V(), which is null for pointers, so a null value would
				// seem to be held. Callers have to rule null out beforehand.
				return (this->tryGet(name, V()) == value || this->heldAnywhere(value));
			}

			// The entry under the name goes when the value is held under any name, by one look-up of the name.
			template <class P> bool removeWhenHeld(std::string_view name, P value)
			{
				auto found = this->index.find(name);
				if (found == this->index.end())
				{
					return false;
				}
				typename Entries::iterator entry = found->second;
				// The scan through all the values runs only when the named entry holds something
				// else.
				if (entry->second != value && !this->heldAnywhere(value))
				{
					return false;
				}
				this->index.erase(found);
				this->byName.erase(entry);
				return true;
			}

			void clear()
			{
				// The index goes first, as its keys view strings owned by the map.
				this->index.clear();
				this->byName.clear();
			}

			const Entries& entries() const { return this->byName; }
			// These walk the map in place, so the loop body must not remove the entry it stands
			// on. A loop that may drop names should run over keys() or values(), which are
			// separate lists.
			typename Entries::const_iterator begin() const { return this->byName.begin(); }
			typename Entries::const_iterator end() const { return this->byName.end(); }
			darray<dstr> keys() const { return this->byName.keys(); }
			darray<V> values() const { return this->byName.values(); }

		private:
			Entries byName;
			// Every name in the map has one entry here, and each method that changes one container
			// has to change the other with it.
			std::unordered_map<std::string_view, typename Entries::iterator, Hash> index;

			template <class P> bool heldAnywhere(P value) const
			{
				return this->byName.matchesAny([value](const dstr&, const V& held) { return held == value; });
			}
		};

		NameTable<ObjectFactory> objectFactories;
		NameTable<AnimatorFactory> animatorFactories;
		NameTable<ImageFactory> imageFactories;
		// Dataset names are paths that often share their length and ends: hashed whole.
		NameTable<Dataset*, std::hash<std::string_view>> datasets;
		// Read by include workers constructing and deleting their temporary datasets.
		std::atomic<bool> registrySuspended{false};
		bool debugEnabled = false;
		mrect viewport;
		bool limitCursorToViewport = false;
		bool hoverEffectEnabled = true;
		dstr defaultTextsPath = "texts";
		dstr defaultLocalization;
		dstr localization;
		darray<dstr> supportedLocalizations;
		float textureIdleUnloadTime = 0.0f;
		mvec2 cursorPosition;
		bool cursorVisible = true;
		// Not owned: it is replaced and dropped without being deleted, so whoever deletes the
		// image must clear it here first.
		BaseImage* cursorImage = nullptr;
		vessa::Texture::LoadMode defaultTextureLoadMode = vessa::Texture::LoadMode::Async;
		bool defaultTextureManaged = false;
		// Extensions without an entry count as scale 1.
		dmap<dstr, float> textureExtensionScales;
		darray<vessa::Key> allowedMouseKeys;
		darray<vessa::Button> allowedControllerButtons;
		// One flag per kind of problem, handed to VESSAUI_RAISE. Code after a raise still has to
		// leave things in order for the case where it returns.
		DebugExceptions debugExceptions;

		// The replacement is looked up directly and not run through the table again, so it must be
		// a name that is itself registered.
		struct DeprecatedName
		{
			const char* name;
			const char* replacement;
		};

		const DeprecatedName deprecatedObjectNames[] = {{"ColoredQuad", "FilledRect"}};
		const DeprecatedName deprecatedAnimatorNames[] = {
		    {"TiledScrollerX", "TileScrollerX"},
		    {"TiledScrollerY", "TileScrollerY"},
		    {"CenterMoverX", "PivotMoverX"},
		    {"CenterMoverY", "PivotMoverY"},
		};

		// The object classes built so far; each later widget adds its row where its unit lands.
		const ObjectFactory objectClasses[] = {
		    &CallbackObject::createInstance,
		    &Container::createInstance,
		    &FilledRect::createInstance,
		    &GridView::createInstance,
		    &GridViewRow::createInstance,
		    &GridViewRowTemplate::createInstance,
		    &GridViewCell::createInstance,
		    &EditBox::createInstance,
		    &ImageBox::createInstance,
		    &ImageButton::createInstance,
		    &ListBox::createInstance,
		    &ListBoxItem::createInstance,
		    &Label::createInstance,
		    &OptionButton::createInstance,
		    &ProgressBar::createInstance,
		    &ProgressCircle::createInstance,
		    &Rect::createInstance,
		    &ScrollArea::createInstance,
		    &ScrollBarH::createInstance,
		    &ScrollBarV::createInstance,
		    &ScrollBarButtonBackground::createInstance,
		    &ScrollBarButtonSlider::createInstance,
		    &ScrollBarButtonForward::createInstance,
		    &ScrollBarButtonBackward::createInstance,
		    &TextImageButton::createInstance,
		    &ToggleButton::createInstance,
		    &TreeView::createInstance,
		    &TreeViewNode::createInstance,
		    &TreeViewExpander::createInstance,
		    &TreeViewImage::createInstance,
		    &TreeViewLabel::createInstance,
		};

		// The animator kinds built so far; the widget kinds add their rows where they land.
		const AnimatorFactory animatorClasses[] = {
		    &Animators::AlphaChanger::createInstance,   &Animators::BlueChanger::createInstance,
		    &Animators::GreenChanger::createInstance,   &Animators::MoverX::createInstance,
		    &Animators::MoverY::createInstance,         &Animators::PivotMoverX::createInstance,
		    &Animators::PivotMoverY::createInstance,    &Animators::RedChanger::createInstance,
		    &Animators::ResizerX::createInstance,       &Animators::ResizerY::createInstance,
		    &Animators::Rotator::createInstance,        &Animators::ScalerX::createInstance,
		    &Animators::ScalerY::createInstance,        &Animators::ZOrderChanger::createInstance,
		    &Animators::FrameAnimation::createInstance, &Animators::ProgressChanger::createInstance,
		    &Animators::TileScrollerX::createInstance,  &Animators::TileScrollerY::createInstance,
		};

		// The image classes built from a texture rectangle; composites are made by their readers directly.
		const ImageFactory imageClasses[] = {
		    &Image::createInstance,
		    &MinimalImage::createInstance,
		    &SkinImage::createInstance,
		    &TileImage::createInstance,
		};

		template <class F> void registerFactory(NameTable<F>& factories, const char* kind, const dstr& className, F function)
		{
			// The first registration wins and a later one is turned away, built-in classes
			// included. Calling init() again without destroy() in between would therefore report
			// every built-in class as a duplicate.
			if (factories.hasKey(className))
			{
				VESSAUI_RAISE(debugExceptions.factories, _ObjectFactoryExistsException(kind, className, __FILE__, __LINE__));
				return;
			}
			factories.set(className, function);
		}

		template <class F, size_t N>
		F findFactory(const NameTable<F>& factories, const dstr& className, const DeprecatedName (&deprecated)[N])
		{
			// The exact name comes first, so a class registered under a deprecated name is used as
			// it is, without a warning.
			F function = factories.tryGet(className, nullptr);
			if (function != nullptr)
			{
				return function;
			}
			// "ColoredQuad" misses above, matches its row here, logs the warning and yields the
			// factory of "FilledRect". The result is still null if the replacement is not
			// registered.
			for (const DeprecatedName& entry : deprecated)
			{
				if (className == entry.name)
				{
					dlog::warnf(logTag, "'%s' is deprecated. Use '%s' instead.", entry.name, entry.replacement);
					return factories.tryGet(entry.replacement, nullptr);
				}
			}
			return nullptr;
		}
	} // namespace

	dversion getVersion()
	{
		return version;
	}

	void init()
	{
		dlog::write(logTag, "Initializing VessaUI: " + version.toString(3));
		clearFolderListings();
		registrySuspended = false;
		cursorVisible = true;
		// False until this point: from init() on, transformed points are clamped unless the caller
		// turns it off.
		limitCursorToViewport = true;
		hoverEffectEnabled = true;
		debugEnabled = false;
		defaultTextsPath = "texts";
		// The default and the supported localizations are not reset here, so values set before
		// init() stay in force.
		localization = "";
		defaultTextureLoadMode = vessa::Texture::LoadMode::Async;
		textureIdleUnloadTime = 0.0f;
		defaultTextureManaged = false;
		// The window must exist by now, as it is used without a check. Only the size is taken from
		// it; the viewport's x and y keep their values.
		viewport.w = (float)vessa::window->getWidth();
		viewport.h = (float)vessa::window->getHeight();
		allowedMouseKeys.clear();
		allowedMouseKeys.add(vessa::Key::MouseL);
		allowedControllerButtons.clear();
		allowedControllerButtons.add(vessa::Button::A);
		// The key is what an instance answers to getClassName, so a class and its key cannot drift apart.
		for (ObjectFactory function : objectClasses)
		{
			// Each class is built once with an empty name and no further setup, so its constructor
			// has to cope with that. The name is copied out before the instance is deleted.
			Object* object = function("");
			dstr className = object->getClassName();
			delete object;
			registerObjectFactory(className, function);
		}
		for (AnimatorFactory function : animatorClasses)
		{
			Animator* animator = function("");
			dstr className = animator->getClassName();
			delete animator;
			registerAnimatorFactory(className, function);
		}
		for (ImageFactory function : imageClasses)
		{
			// An image class also has to accept a null texture and an empty source rectangle in
			// its constructor.
			BaseImage* image = function(nullptr, "", mrect());
			dstr className = image->getClassName();
			delete image;
			registerImageFactory(className, function);
		}
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying VessaUI.");
		clearFolderListings();
		// Suspended before the deletions, so that a dying dataset reported to
		// _unregisterDestroyedDataset() does not alter the table; init() lifts it again.
		registrySuspended = true;
		// The loop runs over a copy, independent of changes to the table during the deletions.
		dmap<dstr, Dataset*> remaining = datasets.entries();
		for (auto& pair : remaining)
		{
			delete pair.second;
		}
		datasets.clear();
		objectFactories.clear();
		animatorFactories.clear();
		imageFactories.clear();
		// Only the pointer is dropped; from here on drawCursor() draws nothing until a new image
		// is set.
		cursorImage = nullptr;
	}

	void registerObjectFactory(const dstr& className, ObjectFactory function)
	{
		registerFactory(objectFactories, "Object", className, function);
	}

	void registerAnimatorFactory(const dstr& className, AnimatorFactory function)
	{
		registerFactory(animatorFactories, "Animator", className, function);
	}

	void registerImageFactory(const dstr& className, ImageFactory function)
	{
		registerFactory(imageFactories, "Image", className, function);
	}

	Object* createObject(const dstr& className, const dstr& name)
	{
		ObjectFactory function = findFactory(objectFactories, className, deprecatedObjectNames);
		// An unknown class gives null, not a fallback object, so callers must check the result.
		return (function != nullptr ? function(name) : nullptr);
	}

	Animator* createAnimator(const dstr& className, const dstr& name)
	{
		AnimatorFactory function = findFactory(animatorFactories, className, deprecatedAnimatorNames);
		return (function != nullptr ? function(name) : nullptr);
	}

	BaseImage* createImage(const dstr& className, Texture* texture, const dstr& name, const mrect& source)
	{
		// Images have no table of deprecated names: only the exact class name is found.
		ImageFactory function = imageFactories.tryGet(className, nullptr);
		return (function != nullptr ? function(texture, name, source) : nullptr);
	}

	bool hasObjectFactory(const dstr& className)
	{
		// Deprecated names are not resolved here: unless someone registered it, "ColoredQuad"
		// gives false although createObject() can build it through its replacement.
		return objectFactories.hasKey(className);
	}

	ObjectFactory _findObjectFactory(const dstr& className)
	{
		// Looks up the exact name only, with neither the deprecated names nor their warning; null
		// when there is none.
		return objectFactories.tryGet(className, nullptr);
	}

	bool hasAnimatorFactory(const dstr& className)
	{
		return animatorFactories.hasKey(className);
	}

	darray<dstr> getObjectFactoryNames()
	{
		return objectFactories.keys();
	}

	darray<dstr> getAnimatorFactoryNames()
	{
		return animatorFactories.keys();
	}

	darray<dstr> getImageFactoryNames()
	{
		return imageFactories.keys();
	}

	void _registerDataset(const dstr& name, Dataset* dataset)
	{
		// Temporary datasets built while suspended stay out of the table, so they neither clash
		// with a registered name nor change the table from a worker.
		if (registrySuspended)
		{
			return;
		}
		// The dataset that came first keeps the name; the newcomer stays unregistered.
		if (datasets.hasKey(name))
		{
			VESSAUI_RAISE(debugExceptions.nameExistence, _ObjectExistsException("Dataset", name, name, __FILE__, __LINE__));
			return;
		}
		datasets.set(name, dataset);
	}

	int _unregisterDataset(const dstr& name)
	{
		// Returns how many entries went, 0 or 1. Unlike the removal for destroyed datasets, it
		// works while the registry is suspended too.
		return (datasets.remove(name) ? 1 : 0);
	}

	bool _isDatasetRegistered(const Dataset* dataset, const dstr& name)
	{
		// Null is ruled out first, because the table would take a name it does not have for one
		// holding null.
		return (dataset != nullptr && datasets.holds(name, dataset));
	}

	// The dataset is only compared by address and not accessed, which matters for one already
	// being destroyed.
	void _unregisterDestroyedDataset(const Dataset* dataset, const dstr& name)
	{
		// Whatever its name holds goes once the dataset is found under any name.
		if (!registrySuspended && dataset != nullptr)
		{
			datasets.removeWhenHeld(name, dataset);
		}
	}

	bool _isDatasetRegistrySuspended()
	{
		return registrySuspended;
	}

	void _setDatasetRegistrySuspended(bool value)
	{
		// A plain flag, not a counter: with nested suspensions, the first false resumes
		// registration for all of them.
		registrySuspended = value;
	}

	Dataset* getDatasetByName(const dstr& name)
	{
		return _getDatasetByName(name);
	}

	Dataset* _getDatasetByName(std::string_view name)
	{
		// The look-up works on the view itself, so a part of a longer name can be passed without
		// copying it. A string is built only for the failure report, after which null is returned.
		Dataset* dataset = datasets.tryGet(name, nullptr);
		if (dataset == nullptr)
		{
			const dstr text(name);
			VESSAUI_RAISE(debugExceptions.nameExistence, _ObjectNotExistsException("Dataset", text, text, __FILE__, __LINE__));
		}
		return dataset;
	}

	darray<Dataset*> getDatasets()
	{
		return datasets.values();
	}

	void processEvents()
	{
		// A handler may destroy a dataset: each one is looked up again before its drain.
		darray<dstr> names = datasets.keys();
		// The names are fixed at the start, so a dataset registered by a handler waits for the
		// next call.
		for (const dstr& name : names)
		{
			Dataset* dataset = datasets.tryGet(name, nullptr);
			if (dataset != nullptr)
			{
				dataset->processEvents();
			}
		}
	}

	void unloadUnusedResources()
	{
		// Walks the live table, so unloading must not register or remove a dataset.
		for (auto& pair : datasets)
		{
			pair.second->unloadUnusedResources();
		}
	}

	void reloadTextures()
	{
		// Goes through a separate list of pointers, so changes to the table do not break the loop,
		// but a dataset still to come must not be deleted meanwhile.
		for (Dataset* dataset : datasets.values())
		{
			dataset->reloadTextures();
		}
	}

	bool isDebugEnabled()
	{
		return debugEnabled;
	}

	void setDebugEnabled(bool value)
	{
		debugEnabled = value;
	}

	mrect getViewport()
	{
		return viewport;
	}

	void setViewport(const mrect& value)
	{
		// The stored cursor position is not recalculated; the new viewport counts from the next
		// transformWindowPoint() call.
		viewport = value;
	}

	bool isLimitCursorToViewport()
	{
		return limitCursorToViewport;
	}

	void setLimitCursorToViewport(bool value)
	{
		limitCursorToViewport = value;
	}

	bool isHoverEffectEnabled()
	{
		return hoverEffectEnabled;
	}

	void setHoverEffectEnabled(bool value)
	{
		hoverEffectEnabled = value;
	}

	dstr getDefaultTextsPath()
	{
		return defaultTextsPath;
	}

	void setDefaultTextsPath(const dstr& value)
	{
		defaultTextsPath = value;
	}

	dstr getDefaultLocalization()
	{
		return defaultLocalization;
	}

	void setDefaultLocalization(const dstr& value)
	{
		clearFolderListings();
		// The current localization stays as it is; this value serves as the fallback in
		// setLocalization().
		defaultLocalization = value;
	}

	dstr getLocalization()
	{
		return localization;
	}

	void setLocalization(const dstr& value)
	{
		dlog::write(logTag, "Setting localization to: " + value);
		// A language is where a game picks its files up again, folders it may have got meanwhile included.
		clearFolderListings();
		dstr previous = localization;
		// An empty list of supported localizations accepts everything, and the default is accepted
		// even when the list lacks it.
		if (supportedLocalizations.size() > 0 && !supportedLocalizations.has(value) && value != defaultLocalization)
		{
			dlog::warnf(logTag, "Localization '%s' not supported, defaulting back to '%s'.", value.c_str(), defaultLocalization.c_str());
			localization = defaultLocalization;
		}
		else
		{
			localization = value;
		}
		// Compared after the fallback: with "en" as both default and current and only "en" and
		// "de" supported, a request for "fr" ends at "en" again and nothing is reloaded.
		if (localization == previous)
		{
			return;
		}
		// Collected up front so that both passes visit the same datasets and neither walks the
		// live table while datasets reload. Those not loaded are skipped.
		darray<Dataset*> holding;
		for (auto& pair : datasets)
		{
			if (pair.second->isLoaded())
			{
				holding.add(pair.second);
			}
		}
		for (Dataset* dataset : holding)
		{
			dataset->reloadTexts();
			dataset->reloadTextures();
		}
		// A second pass: labels resolve their keys again once every dataset has its new texts.
		for (Dataset* dataset : holding)
		{
			dataset->notifyEvent(Event::LocalizationChanged, nullptr);
		}
	}

	darray<dstr> getSupportedLocalizations()
	{
		return supportedLocalizations;
	}

	void setSupportedLocalizations(const darray<dstr>& value)
	{
		// The current localization is not checked against the new list; that happens at the next
		// setLocalization().
		supportedLocalizations = value;
	}

	float getTextureIdleUnloadTime()
	{
		return textureIdleUnloadTime;
	}

	void setTextureIdleUnloadTime(float value)
	{
		textureIdleUnloadTime = value;
	}

	mvec2 getCursorPosition()
	{
		return cursorPosition;
	}

	void setCursorPosition(const mvec2& value)
	{
		// Stored as given: clamping happens in transformWindowPoint(), which returns its result
		// without storing it.
		cursorPosition = value;
	}

	bool isCursorVisible()
	{
		return cursorVisible;
	}

	void showCursor()
	{
		cursorVisible = true;
	}

	void hideCursor()
	{
		cursorVisible = false;
	}

	void drawCursor()
	{
		if (cursorImage == nullptr || !cursorVisible)
		{
			return;
		}
		// The image's top left corner sits on the cursor position, drawn at its source size.
		cursorImage->draw(mrect(cursorPosition.x, cursorPosition.y, cursorImage->getSrcWidth(), cursorImage->getSrcHeight()),
		                  vessa::Color::White);
	}

	BaseImage* getCursorImage()
	{
		return cursorImage;
	}

	void setCursorImage(BaseImage* value)
	{
		cursorImage = value;
	}

	vessa::Texture::LoadMode getDefaultTextureLoadMode()
	{
		return defaultTextureLoadMode;
	}

	void setDefaultTextureLoadMode(const vessa::Texture::LoadMode& value)
	{
		// Immediate is swapped for Async, so the getter never reports Immediate.
		if (value == vessa::Texture::LoadMode::Immediate)
		{
			dlog::warn(logTag, "'setDefaultTextureLoadMode' with 'vessa::Texture::LoadMode::Immediate' is deprecated. Defaulting to "
			                   "'vessa::Texture::LoadMode::Async'");
			defaultTextureLoadMode = vessa::Texture::LoadMode::Async;
			return;
		}
		defaultTextureLoadMode = value;
	}

	bool getDefaultTextureManaged()
	{
		return defaultTextureManaged;
	}

	darray<vessa::Key> getAllowedMouseKeys()
	{
		return allowedMouseKeys;
	}

	darray<vessa::Button> getAllowedControllerButtons()
	{
		return allowedControllerButtons;
	}

	const DebugExceptions& getDebugExceptions()
	{
		// A reference to the live flags: later changes show through it.
		return debugExceptions;
	}

	void setDebugExceptionsEnabled(bool textureFiles, bool childLinks, bool factories, bool nameExistence, bool xmlContent)
	{
		dlog::warn(logTag, "Setting debug-exceptions!");
		debugExceptions.textureFiles = textureFiles;
		debugExceptions.childLinks = childLinks;
		debugExceptions.factories = factories;
		debugExceptions.nameExistence = nameExistence;
		debugExceptions.xmlContent = xmlContent;
	}

	mvec2 transformWindowPoint(const mvec2& point)
	{
		int windowWidth = (vessa::window != nullptr ? vessa::window->getWidth() : 0);
		int windowHeight = (vessa::window != nullptr ? vessa::window->getHeight() : 0);
		// A minimised window has no size to scale by.
		if (windowWidth <= 0 || windowHeight <= 0)
		{
			// The last stored position is returned, so the cursor stays where it was.
			return cursorPosition;
		}
		// The scaled value is cut to a whole number before the viewport's offset comes off. In a
		// window 1920 wide with a viewport 1280 wide at x 0, a point at 100 scales to 66.67 and
		// becomes 66.
		float x = (float)(int)(point.x * viewport.w / (float)windowWidth) - viewport.x;
		float y = (float)(int)(point.y * viewport.h / (float)windowHeight) - viewport.y;
		if (limitCursorToViewport)
		{
			// The last position inside is one less than the size: for a width of 1280, anything
			// beyond ends at 1279.
			x = (x < 0.0f ? 0.0f : std::min(x, viewport.w - 1.0f));
			y = (y < 0.0f ? 0.0f : std::min(y, viewport.h - 1.0f));
		}
		return mvec2(x, y);
	}

	bool setTextureExtensionPrefixes(const darray<dstr>& prefixes, const darray<float>& scales)
	{
		if (prefixes.size() != scales.size())
		{
			dlog::warn(logTag, "setTextureExtensionPrefixes() called with unmatching 'prefixes' and 'scales' sizes.");
			return false;
		}
		// Extensions with two or more dots are taken for ones an earlier call prefixed and are
		// left out, so prefixes do not pile up. ".png" stays, ".2x.png" goes; this relies on
		// prefixes bringing a dot of their own.
		darray<dstr> baseExtensions;
		for (const dstr& extension : vessa::getTextureExtensions())
		{
			if (extension.count('.') < 2)
			{
				baseExtensions.add(extension);
			}
		}
		darray<dstr> extensions;
		darray<float> extensionScales;
		// Prefixed extensions go before the plain ones. With ".2x" at scale 0.5, ".2x.png" gets
		// 0.5 and ".png" follows with 1, so a search from the front meets the longer ending first.
		for (int i = 0; i < prefixes.size(); ++i)
		{
			for (const dstr& extension : baseExtensions)
			{
				extensions.add(prefixes[i] + extension);
				extensionScales.add(scales[i]);
			}
		}
		for (const dstr& extension : baseExtensions)
		{
			extensions.add(extension);
			extensionScales.add(1.0f);
		}
		dmap<dstr, float> newScales;
		for (int i = 0; i < extensions.size(); ++i)
		{
			newScales[extensions[i]] = extensionScales[i];
		}
		// True is returned only when something changed; an unchanged set leaves the extension list
		// in use untouched.
		if (newScales == textureExtensionScales)
		{
			return false;
		}
		textureExtensionScales = newScales;
		vessa::setTextureExtensions(extensions);
		return true;
	}

	void setTextureExtensionScales(const darray<dstr>& extensions, const darray<float>& scales)
	{
		textureExtensionScales.clear();
		for (int i = 0; i < extensions.size(); ++i)
		{
			// Lists of unequal length are accepted here: a missing scale becomes 1 and surplus
			// scales are ignored.
			textureExtensionScales[extensions[i]] = (i < scales.size() ? scales[i] : 1.0f);
		}
		vessa::setTextureExtensions(extensions);
	}

	float getTextureExtensionScale(const dstr& extension)
	{
		return textureExtensionScales.tryGet(extension, 1.0f);
	}

	float findTextureExtensionScale(const dstr& filename)
	{
		// Asked for every texture made: the end is compared in place, as String::endsWith does.
		const std::string_view text(filename);
		// The first extension that fits decides, so a longer ending must come before the shorter
		// one it contains. With ".png" ahead of ".2x.png", "logo.2x.png" would get the scale of
		// ".png".
		for (const dstr& extension : vessa::getTextureExtensions())
		{
			if (text.ends_with(std::string_view(extension.c_str())))
			{
				return textureExtensionScales.tryGet(extension, 1.0f);
			}
		}
		return 1.0f;
	}

	int _sgn(float value)
	{
		// Zero gives 0, and so does NaN, for which both comparisons are false.
		return (value > 0.0f ? 1 : (value < 0.0f ? -1 : 0));
	}
} // namespace vessaui
