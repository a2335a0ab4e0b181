#pragma once

#include <string_view>

#include "dorvik/Array.h"
#include "dorvik/Map.h"
#include "dorvik/Rectangle.h"
#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "dorvik/Version.h"
#include "vessa/Key.h"
#include "vessa/Texture.h"

// The UI object library: start-up and shut-down, library settings, the object, animator and image
// factories, the registry of datasets by name and the drain of every dataset's event queue.
// Main thread only; dataset loading workers only read the factories and settings.
namespace vessaui
{
	class Animator;
	class BaseImage;
	class Dataset;
	class Object;
	class Texture;

	// "vessaui": the tag of every log line of the library.
	extern dstr logTag;

	using ObjectFactory = Object* (*)(const dstr& name);
	using AnimatorFactory = Animator* (*)(const dstr& name);
	using ImageFactory = BaseImage* (*)(Texture* texture, const dstr& name, const mrect& source);

	// Whether each kind of data error throws (true) or is passed over on its failure path (false).
	struct DebugExceptions
	{
		bool textureFiles = true;
		bool childLinks = true;
		bool factories = true;
		bool nameExistence = true;
		bool xmlContent = true;
	};

	dversion getVersion();

	// After the render library and its window exist.
	void init();
	// Deletes every registered dataset; the registry stays suspended until the next init.
	void destroy();

	// A class name already registered keeps its entry (_ObjectFactoryExistsException under `factories`).
	void registerObjectFactory(const dstr& className, ObjectFactory function);
	void registerAnimatorFactory(const dstr& className, AnimatorFactory function);
	void registerImageFactory(const dstr& className, ImageFactory function);
	// Null for a class nothing registered; the caller owns the result.
	Object* createObject(const dstr& className, const dstr& name);
	Animator* createAnimator(const dstr& className, const dstr& name);
	BaseImage* createImage(const dstr& className, Texture* texture, const dstr& name, const mrect& source);
	// Whether the class name itself has a factory (deprecated names do not count).
	bool hasObjectFactory(const dstr& className);
	bool hasAnimatorFactory(const dstr& className);
	// The factory registered under the class name itself; null when there is none.
	ObjectFactory _findObjectFactory(const dstr& className);
	darray<dstr> getObjectFactoryNames();
	darray<dstr> getAnimatorFactoryNames();
	darray<dstr> getImageFactoryNames();

	// Called by the dataset constructor and destructor.
	void _registerDataset(const dstr& name, Dataset* dataset);
	int _unregisterDataset(const dstr& name);
	// Whether the registry holds the dataset under any name; its own name is looked up first.
	bool _isDatasetRegistered(const Dataset* dataset, const dstr& name);
	// Called by a dataset going away: unless the registry is suspended, the entry under its name goes when the
	// registry holds the dataset under any name.
	void _unregisterDestroyedDataset(const Dataset* dataset, const dstr& name);
	bool _isDatasetRegistrySuspended();
	void _setDatasetRegistrySuspended(bool value);
	// Null (or _ObjectNotExistsException under `nameExistence`) when none has the name.
	Dataset* getDatasetByName(const dstr& name);
	// getDatasetByName for a part of a longer name, without copying it.
	Dataset* _getDatasetByName(std::string_view name);
	// The registered datasets in ascending name order.
	darray<Dataset*> getDatasets();
	// Drains the event queue of every registered dataset, in ascending name order.
	void processEvents();
	// Every registered dataset's unloadUnusedResources, in ascending name order.
	void unloadUnusedResources();
	// Every registered dataset's reloadTextures, in ascending name order.
	void reloadTextures();

	bool isDebugEnabled();
	void setDebugEnabled(bool value);
	mrect getViewport();
	void setViewport(const mrect& value);
	bool isLimitCursorToViewport();
	void setLimitCursorToViewport(bool value);
	bool isHoverEffectEnabled();
	void setHoverEffectEnabled(bool value);
	dstr getDefaultTextsPath();
	void setDefaultTextsPath(const dstr& value);
	dstr getDefaultLocalization();
	void setDefaultLocalization(const dstr& value);
	dstr getLocalization();
	// Falls back to the default localization for a value outside a non-empty supported list; a change
	// notifies every dataset that holds anything with "LocalizationChanged".
	void setLocalization(const dstr& value);
	darray<dstr> getSupportedLocalizations();
	// Datasets find texts folders and picture files in listings of the resource folders made once per load of
	// the game; starting or stopping the library and every change of localization clear them, and so does this,
	// for a caller that changed those folders meanwhile.
	void clearFolderListings();
	void setSupportedLocalizations(const darray<dstr>& value);
	float getTextureIdleUnloadTime();
	void setTextureIdleUnloadTime(float value);
	mvec2 getCursorPosition();
	void setCursorPosition(const mvec2& value);
	bool isCursorVisible();
	void showCursor();
	void hideCursor();
	// The cursor image at the cursor position in its own size, while one is set and the cursor shows.
	void drawCursor();
	BaseImage* getCursorImage();
	void setCursorImage(BaseImage* value);
	vessa::Texture::LoadMode getDefaultTextureLoadMode();
	// Immediate is stored as Async, after a warning.
	void setDefaultTextureLoadMode(const vessa::Texture::LoadMode& value);
	bool getDefaultTextureManaged();
	darray<vessa::Key> getAllowedMouseKeys();
	darray<vessa::Button> getAllowedControllerButtons();
	const DebugExceptions& getDebugExceptions();
	void setDebugExceptionsEnabled(bool textureFiles, bool childLinks, bool factories, bool nameExistence, bool xmlContent);

	// A window position (drawable pixels) in viewport space; while the window reports a zero size
	// (minimised) the last cursor position is kept.
	mvec2 transformWindowPoint(const mvec2& point);

	// Each prefix before each base ending (with the prefix's scale), then the base endings (scale 1);
	// false, nothing changed, for arrays of different length or when the scales stay the same.
	bool setTextureExtensionPrefixes(const darray<dstr>& prefixes, const darray<float>& scales);
	void setTextureExtensionScales(const darray<dstr>& extensions, const darray<float>& scales);
	float getTextureExtensionScale(const dstr& extension);
	// The scale of the first texture ending the file name ends with; 1 when none does.
	float findTextureExtensionScale(const dstr& filename);

	// The sign of a float: -1, 0 or 1.
	int _sgn(float value);
} // namespace vessaui
