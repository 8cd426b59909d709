-- The sample brand list of the panel: table Brand, four text columns, one row per brand.
-- The list shows the rows in rowid order (the order of insertion below).
CREATE TABLE Brand (
    BrandNameShort TEXT,
    BrandNameLong  TEXT,
    CompanyName    TEXT,
    BrandCode      TEXT
);
INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES
    ('Aurel KS',     'Aurel King Size Filter',        'Nordmarken Tabak',  '100101'),
    ('Aurel Light',  'Aurel Light King Size',         'Nordmarken Tabak',  '100102'),
    ('Aurel 100',    'Aurel 100s Filter',             'Nordmarken Tabak',  '100103'),
    ('Birka Red',    'Birka Red Original',            'Hafenwerk Cigarren', '200201'),
    ('Birka Blue',   'Birka Blue Smooth',             'Hafenwerk Cigarren', '200202'),
    ('Birka Slim',   'Birka Superslim Menthol',       'Hafenwerk Cigarren', '200203'),
    ('Calder',       'Calder Classic Filter',         'Lindqvist & Söhne',  '300301'),
    ('Calder Gold',  'Calder Gold Selection',         'Lindqvist & Söhne',  '300302'),
    ('Dorana',       'Dorana Virginia Blend',         'Ostsee Tabakfabrik', '400401'),
    ('Dorana Mint',  'Dorana Fresh Mint',             'Ostsee Tabakfabrik', '400402'),
    ('Elmar',        'Elmar Premium King Size',       'Nordmarken Tabak',  '100104'),
    ('Fjord',        'Fjord Compact 20',              'Hafenwerk Cigarren', '200204'),
    ('Fjord XL',     'Fjord Compact XL 25',           'Hafenwerk Cigarren', '200205'),
    ('Granit',       'Granit Strong Filter',          'Lindqvist & Söhne',  '300303'),
    ('Halvor',       'Halvor American Blend',         'Ostsee Tabakfabrik', '400403'),
    ('Ilse',         'Ilse Slim Lady',                'Ostsee Tabakfabrik', '400404'),
    ('Jarl',         'Jarl Navy Cut',                 'Lindqvist & Söhne',  '300304'),
    ('Kaskade',      'Kaskade Crush Ball',            'Nordmarken Tabak',  '100105'),
    ('Lumen',        'Lumen Nano Silver',             'Hafenwerk Cigarren', '200206'),
    ('Merian',       'Merian Oriental',               'Lindqvist & Söhne',  '300305'),
    ('Nordlys',      'Nordlys Blue 100',              'Nordmarken Tabak',  '100106'),
    ('Orkan',        'Orkan Full Flavour',            'Ostsee Tabakfabrik', '400405'),
    ('Polar',        'Polar Menthol Ice',             'Hafenwerk Cigarren', '200207'),
    ('Runa',         'Runa Demi Slim',                'Lindqvist & Söhne',  '300306'),
    ('Sella',        'Sella Export Filter',           'Ostsee Tabakfabrik', '400406');
