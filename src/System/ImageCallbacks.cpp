/*
 * Adjusts the images of the GUI, game and map datasets after loading: some plain images are
 * replaced by nine-patch or tiled ones, some change their blend mode, and some gain copies under
 * new names. Each callback gets its dataset from datasetOf and stops when there is none. In
 * onGuiDatasetLoaded the order counts: the order cloud is halved while it is still a plain image,
 * and tiled borders are set once the skin images exist. The copying helpers there share one
 * property list, read from the order cloud.
 */
#include "System/ImageCallbacks.h"

#include "dorvik/Array.h"
#include "dorvik/Dir.h"
#include "dorvik/Rectangle.h"
#include "vessa/Color.h"
#include "vessa/RenderState.h"
#include "vessaui/BaseImage.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/Image.h"
#include "vessaui/PropertyDescription.h"
#include "vessaui/SkinImage.h"
#include "vessaui/TileImage.h"

namespace System
{
	namespace
	{
		// The game framework's suffix for the border images it generates.
		const dstr borderImageSuffix = "_tarvos_border_image";

		// Pairs an image name with the skin rectangle that its replacement receives.
		struct NinePatch
		{
			const char* name;
			mrect skin;
		};

		// convertNinePatches skips a row whose image is absent or not plain. The order cloud has a
		// row too, so its halves must be cut before that pass.
		const NinePatch ninePatches[] = {
		    {"gui/background_achievement_unlocked", mrect(46, 0, 14, 136)},
		    {"gui/background_bottom_diamonds", mrect(26, 19, 4, 96)},
		    {"gui/background_item_choose_menu", mrect(11, 12, 4, 4)},
		    {"gui/background_label", mrect(20, 20, 4, 4)},
		    {"gui/background_settings", mrect(4, 4, 398, 16)},
		    {"gui/background_shop_bottom", mrect(34, 26, 57, 57)},
		    {"gui/bottom_back", mrect(120, 0, 16, 84)},
		    {"gui/bottom_progress", mrect(9, 0, 3, 23)},
		    {"gui/bottom_progress_back", mrect(21, 0, 6, 23)},
		    {"gui/bottom_progress_front", mrect(17, 0, 22, 29)},
		    {"gui/bottom_tray", mrect(112, 0, 86, 110)},
		    {"gui/button_buy_gift", mrect(188, 0, 4, 80)},
		    {"gui/button_change_player", mrect(26, 0, 8, 80)},
		    {"gui/button_generic_disabled", mrect(20, 18, 4, 32)},
		    {"gui/button_generic_social", mrect(20, 18, 4, 32)},
		    {"gui/button_generic_yellow", mrect(20, 18, 4, 32)},
		    {"gui/button_invite", mrect(58, 0, 4, 32)},
		    {"gui/button_profile", mrect(8, 6, 28, 20)},
		    {"gui/button_profile_hover", mrect(8, 6, 28, 20)},
		    {"gui/button_profile_selected", mrect(13, 13, 6, 6)},
		    {"gui/dialog_buy", mrect(4, 14, 4, 2)},
		    {"gui/dialog_buy_stroke", mrect(15, 15, 2, 2)},
		    {"gui/dialog_choose_menu", mrect(6, 6, 4, 4)},
		    {"gui/dialog_score", mrect(72, 156, 4, 4)},
		    {"gui/dialog_score_tasks", mrect(6, 6, 4, 4)},
		    {"gui/dialog_small", mrect(72, 86, 4, 4)},
		    {"gui/divider_settings", mrect(9, 0, 12, 2)},
		    {"gui/order_cloud", mrect(20, 20, 76, 54)},
		    {"gui/progress_achievements_empty", mrect(14, 0, 462, 14)},
		    {"gui/progress_achievements_full", mrect(14, 0, 462, 14)},
		    {"gui/selection_item_choose_menu", mrect(11, 11, 13, 17)},
		    {"gui/settings_tooltip_window", mrect(24, 24, 44, 44)},
		    {"gui/speech_bubble_rect", mrect(22, 22, 22, 44)},
		    {"gui/task_background_label", mrect(92, 0, 16, 132)},
		};

		// Each of these names also has a row in ninePatches; the cast to SkinImage in
		// onGuiDatasetLoaded relies on that conversion having run.
		const char* const tiledBorderImages[] = {"gui/background_shop_bottom", "gui/bottom_progress_front", "gui/bottom_tray",
		                                         "gui/divider_settings"};
		const char* const additiveImages[] = {"texts/text_1_stars_reached_glow_add",
		                                      "texts/text_2_stars_reached_glow_add",
		                                      "texts/text_3_stars_reached_glow_add",
		                                      "gui/glow_new_product_rect",
		                                      "gui/glow_new_product_fan",
		                                      "gui/glow_new_product_rays"};
		// These originals keep their blend mode and gain an additive copy with the suffix "_add",
		// whereas the images listed above are changed in place.
		const char* const additiveCopies[] = {"gui/button_generic_yellow", "gui/button_recipes"};
		const mrect buttonSkin(20, 18, 4, 32);

		// The event's own dataset comes first. Otherwise the receiver serves if it is a Dataset,
		// and the result is null if it is not.
		vessaui::Dataset* datasetOf(vessaui::EventArgs* args)
		{
			if (args->dataset != nullptr)
			{
				return args->dataset;
			}
			return dynamic_cast<vessaui::Dataset*>(args->receiver);
		}

		// The plain image, or null when the dataset's image is of another class.
		vessaui::Image* plainImage(vessaui::Dataset* dataset, const dstr& name)
		{
			vessaui::BaseImage* image = dataset->getImage(name);
			// The class name must be exactly "Image". A dynamic_cast would also accept derived
			// classes, which the replacing passes must not convert again.
			return (image != nullptr && image->getClassName() == "Image" ? static_cast<vessaui::Image*>(image) : nullptr);
		}

		// A new image of class T over the source's texture, name and source rectangle, with every property
		// of the plain image class copied by name.
		template <class T> T* copyOf(vessaui::Image* source, const darray<vessaui::PropertyDescription>& properties)
		{
			T* result = new T(source->getTexture(), source->getName(), source->getSrcRect());
			for (const vessaui::PropertyDescription& property : properties)
			{
				result->setProperty(property.getName(), source->getProperty(property.getName()));
			}
			return result;
		}

		// The name and the skin are set after the property copy, so that no copied value can
		// overwrite them. The caller has to register the result.
		vessaui::SkinImage* skinCopy(vessaui::Image* source, const darray<vessaui::PropertyDescription>& properties, const dstr& name,
		                             const mrect& skin)
		{
			vessaui::SkinImage* result = copyOf<vessaui::SkinImage>(source, properties);
			result->setName(name);
			result->setSkinRect(skin);
			return result;
		}

		// Cuts the cloud's source rectangle down the middle: a source 116 wide at x = 10 gives a
		// left half from 10 and a right half from 68, each 58 wide. The cloud itself stays
		// registered.
		void makeOrderCloudHalves(vessaui::Dataset* dataset, const darray<vessaui::PropertyDescription>& properties)
		{
			vessaui::Image* cloud = plainImage(dataset, "gui/order_cloud");
			if (cloud == nullptr)
			{
				return;
			}
			mrect source = cloud->getSrcRect();
			float half = source.w / 2.0f;
			vessaui::SkinImage* left = skinCopy(cloud, properties, "gui/order_cloud_left", mrect(20, 20, 26, 0));
			left->setSrcRect(mrect(source.x, source.y, half, source.h));
			dataset->registerImage(left);
			vessaui::SkinImage* right = skinCopy(cloud, properties, "gui/order_cloud_right", mrect(14, 20, 26, 0));
			right->setSrcRect(mrect(source.x + half, source.y, half, source.h));
			dataset->registerImage(right);
		}

		// The replacement keeps the plain image's name, so the plain one is unregistered before
		// the new one is registered. It is deleted last, because the copy is made from it and
		// nothing else here frees it.
		void convertNinePatches(vessaui::Dataset* dataset, const darray<vessaui::PropertyDescription>& properties)
		{
			for (const NinePatch& patch : ninePatches)
			{
				vessaui::Image* plain = plainImage(dataset, patch.name);
				if (plain == nullptr)
				{
					continue;
				}
				vessaui::SkinImage* skin = copyOf<vessaui::SkinImage>(plain, properties);
				dataset->unregisterImage(plain);
				skin->setSkinRect(patch.skin);
				dataset->registerImage(skin);
				delete plain;
			}
		}

		void makeTiledBackground(vessaui::Dataset* dataset, const darray<vessaui::PropertyDescription>& properties)
		{
			vessaui::Image* plain = plainImage(dataset, "gui/background_menu_main");
			if (plain == nullptr)
			{
				return;
			}
			vessaui::TileImage* tiled = copyOf<vessaui::TileImage>(plain, properties);
			dataset->unregisterImage(plain);
			// The outermost 4 pixels are the texture's padding.
			mrect source = tiled->getSrcRect();
			tiled->setSrcRect(mrect(source.x + 4.0f, source.y + 4.0f, source.w - 8.0f, source.h - 8.0f));
			// Set after the source rectangle is trimmed, so that the tile leaves out the padding
			// as well: a 520 x 264 source becomes a 512 x 256 tile.
			tiled->setTile(tiled->getSrcSize());
			dataset->registerImage(tiled);
			delete plain;
		}
	} // namespace

	// The border images generated for items share the "items/" prefix, so the suffix test keeps
	// them out: "items/pan" passes, "items/pan_tarvos_border_image" does not.
	bool isItemImagePath(vessaui::BaseImage* image)
	{
		dstr name = image->getName();
		return (name.startsWith("items/") && !name.endsWith(borderImageSuffix));
	}

	void onGuiDatasetLoaded(vessaui::EventArgs* args)
	{
		vessaui::Dataset* dataset = datasetOf(args);
		if (dataset == nullptr)
		{
			return;
		}
		vessaui::BaseImage* reference = dataset->getImage("gui/order_cloud");
		// Read into a local list up front, because convertNinePatches deletes the plain cloud
		// image.
		darray<vessaui::PropertyDescription> properties = reference->getPropertyDescriptions();
		makeOrderCloudHalves(dataset, properties);
		convertNinePatches(dataset, properties);
		for (const char* name : tiledBorderImages)
		{
			vessaui::SkinImage* skin = dynamic_cast<vessaui::SkinImage*>(dataset->getImage(name));
			if (skin != nullptr)
			{
				skin->setTiledBorders(true);
			}
		}
		for (const char* name : {"gui/button_generic", "gui/button_generic_disabled"})
		{
			// plainImage would not do here: the nine-patch pass has already replaced a plain
			// "gui/button_generic_disabled" with a skin image.
			vessaui::Image* source = dynamic_cast<vessaui::Image*>(dataset->getImage(name));
			if (source == nullptr)
			{
				continue;
			}
			// Registers three copies numbered from 0, such as "gui/button_generic_0" to
			// "gui/button_generic_2", next to the source image.
			for (int i = 0; i < 3; ++i)
			{
				dataset->registerImage(skinCopy(source, properties, dstr(name) + "_" + dstr(i), buttonSkin));
			}
		}
		makeTiledBackground(dataset, properties);
		for (const char* name : additiveImages)
		{
			vessaui::Image* image = dynamic_cast<vessaui::Image*>(dataset->getImage(name));
			if (image != nullptr)
			{
				image->setBlendMode(vessa::BlendMode::Add);
			}
		}
		for (const char* name : additiveCopies)
		{
			vessaui::Image* source = dynamic_cast<vessaui::Image*>(dataset->getImage(name));
			if (source == nullptr)
			{
				continue;
			}
			vessaui::Image* copy = source->clone();
			copy->setName(dstr(name) + "_add");
			copy->setBlendMode(vessa::BlendMode::Add);
			dataset->registerImage(copy);
		}
		// Relative to the dataset's own folder, not to the working folder.
		dataset->parseGlobalInclude(dorvik::Dir::joinPath(dorvik::Dir::baseDir(dataset->getFilename()), "../graphics/additional/*.tex"));
	}

	// Makes the flame frames 0 to 9 additive; a frame that is missing or not a plain image is
	// passed over.
	void onGameDatasetLoaded(vessaui::EventArgs* args)
	{
		vessaui::Dataset* dataset = datasetOf(args);
		if (dataset == nullptr)
		{
			return;
		}
		for (int i = 0; i < 10; ++i)
		{
			vessaui::Image* image = plainImage(dataset, "flame/flame." + dstr(i));
			if (image != nullptr)
			{
				image->setBlendMode(vessa::BlendMode::Add);
			}
		}
	}

	// Gives each composite item image a twin named with "_hover". The twin starts as a clone with
	// the same parts, then gains one additive glow for each plain part: a part "pan" brings in
	// "pan_add".
	void onMapDatasetLoaded(vessaui::EventArgs* args)
	{
		vessaui::Dataset* dataset = datasetOf(args);
		if (dataset == nullptr)
		{
			return;
		}
		for (const auto& [name, image] : dataset->getImages())
		{
			vessaui::CompositeImage* composite = dynamic_cast<vessaui::CompositeImage*>(image);
			if (composite == nullptr || !isItemImagePath(composite))
			{
				continue;
			}
			vessaui::CompositeImage* hover = composite->clone();
			hover->setName(name + "_hover");
			dataset->registerImage(hover);
			for (const vessaui::CompositeImage::ImageRef& part : composite->getImageRefs())
			{
				// The static_cast below relies on this class check; parts of another class stay in
				// the twin without a glow.
				if (part.image == nullptr || part.image->getClassName() != "Image")
				{
					continue;
				}
				dstr glowName = part.image->getName() + "_add";
				// A part shared by two items gets one glow, not a second registration of the name.
				vessaui::BaseImage* glow = dataset->getImages().tryGet(glowName, nullptr);
				if (glow == nullptr)
				{
					vessaui::Image* copy = static_cast<vessaui::Image*>(part.image)->clone();
					copy->setName(glowName);
					dataset->registerImage(copy);
					copy->setBlendMode(vessa::BlendMode::Add);
					// White keeps the part's own colours, and an alpha of 128 out of 255 holds the
					// glow to about half strength.
					copy->setColor(vessa::Color(255, 255, 255, 128));
					glow = copy;
				}
				// The glow takes the part's own rectangle, so the two coincide.
				hover->addImageRef(glow, part.rect);
			}
		}
	}
} // namespace System
