# Tests of pictures, forms and menus.
